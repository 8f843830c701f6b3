import { describe, expect, it } from 'vitest';

import { Conversation, Message } from './messaging-api';
import {
  afterSend,
  conversationName,
  filterContacts,
  mergeMessages,
  pollAfter,
  reloadedList,
} from './messaging-rules';

const msg = (id: string): Message => ({
  id,
  authorId: 'u1',
  authorName: 'A',
  body: `m${id}`,
  sentAt: '2026-03-01T10:00:00.000Z',
});

const conv = (id: string, over: Partial<Conversation> = {}): Conversation => ({
  id,
  kind: 'direct',
  title: null,
  createdBy: 'u1',
  createdAt: '2026-03-01T10:00:00.000Z',
  lastMessageAt: null,
  unreadCount: 2,
  lastBody: null,
  members: [],
  ...over,
});

describe('merging messages by since_id', () => {
  it.each([
    ['new ones append in order', ['1', '2'], ['3', '4'], ['1', '2', '3', '4']],
    ['a duplicate from a poll and a send shows once', ['1', '2'], ['2', '3'], ['1', '2', '3']],
    ['repeats inside one answer show once', ['1'], ['2', '2', '3'], ['1', '2', '3']],
    ['an empty answer changes nothing', ['1'], [], ['1']],
    ['a gap in ids is kept as received', ['1'], ['5', '9'], ['1', '5', '9']],
  ])('%s', (_name, shown, incoming, expected) => {
    const merged = mergeMessages(shown.map(msg), incoming.map(msg));
    expect(merged.map((m) => m.id)).toEqual(expected);
  });

  it('polls after the last message shown, or loads fully when there is none', () => {
    expect(pollAfter([msg('1'), msg('7')])).toBe('7');
    expect(pollAfter([])).toBeUndefined();
  });
});

describe('the conversation list', () => {
  it('keeps the open conversation read through reloads and moves a sent one to the top', () => {
    const list = reloadedList([conv('a'), conv('b')], 'b');
    expect(list.map((c) => c.unreadCount)).toEqual([2, 0]);
    const long = 'x'.repeat(300);
    const sent = afterSend(list, 'b', long, '2026-03-02T08:00:00.000Z');
    expect(sent.map((c) => c.id)).toEqual(['b', 'a']);
    expect(sent[0].lastBody).toHaveLength(140);
    expect(sent[0].lastMessageAt).toBe('2026-03-02T08:00:00.000Z');
  });

  it('names a conversation by title, then members, and filters contacts by name', () => {
    expect(conversationName(conv('a', { title: 'Trip' }))).toBe('Trip');
    expect(
      conversationName(
        conv('a', {
          members: [
            { id: '1', name: 'Ann' },
            { id: '2', name: 'Bo' },
          ],
        }),
      ),
    ).toBe('Ann, Bo');
    expect(conversationName(conv('a'))).toBeNull();
    const contacts = [
      { id: '1', displayName: 'Tomas Berg', role: 'teacher' as const },
      { id: '2', displayName: 'Petra Park', role: 'parent' as const },
    ];
    expect(filterContacts(contacts, '  BER ').map((c) => c.id)).toEqual(['1']);
    expect(filterContacts(contacts, '')).toHaveLength(2);
  });
});
