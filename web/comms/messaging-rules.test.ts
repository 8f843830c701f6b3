import { describe, expect, it, vi } from 'vitest';

import { Timers } from '../core/browser-globals';
import { Conversation, Message } from './messaging-api';
import {
  afterSend,
  conversationName,
  filterContacts,
  mergeMessages,
  pollAfter,
  reloadedList,
} from './messaging-rules';
import { VisiblePoller } from './visible-poller';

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

describe('polling only while on screen', () => {
  function fakeDocument(state: DocumentVisibilityState) {
    const target = new EventTarget() as Document & { visibilityState: DocumentVisibilityState };
    Object.defineProperty(target, 'visibilityState', { value: state, writable: true });
    return target;
  }
  function fakeTimers() {
    const intervals = new Map<number, () => void>();
    let next = 1;
    const timers: Timers = {
      setTimeout: () => 0,
      clearTimeout: () => undefined,
      setInterval: (callback) => {
        intervals.set(next, callback);
        return next++;
      },
      clearInterval: (handle) => intervals.delete(handle as number),
    };
    return { timers, fire: () => [...intervals.values()].forEach((f) => f()), intervals };
  }

  it('stops when the window is hidden and ticks again at once when it comes back', () => {
    const doc = fakeDocument('visible');
    const { timers, fire, intervals } = fakeTimers();
    const tick = vi.fn();
    const poller = new VisiblePoller(timers, doc, 5000, tick);
    poller.start();
    fire();
    expect(tick).toHaveBeenCalledTimes(1);

    doc.visibilityState = 'hidden';
    doc.dispatchEvent(new Event('visibilitychange'));
    expect(intervals.size).toBe(0);
    fire();
    expect(tick).toHaveBeenCalledTimes(1);

    doc.visibilityState = 'visible';
    doc.dispatchEvent(new Event('visibilitychange'));
    expect(tick).toHaveBeenCalledTimes(2);
    expect(intervals.size).toBe(1);

    poller.stop();
    expect(intervals.size).toBe(0);
    doc.dispatchEvent(new Event('visibilitychange'));
    expect(intervals.size).toBe(0);
  });

  it('does not start in a hidden window', () => {
    const { timers, intervals } = fakeTimers();
    const poller = new VisiblePoller(timers, fakeDocument('hidden'), 5000, vi.fn());
    poller.start();
    expect(intervals.size).toBe(0);
    expect(poller.active).toBe(false);
  });
});
