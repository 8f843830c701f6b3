import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../core/api-client';
import { asList, asRecord, encodeId, num, optionalText, text } from '../core/backend';
import { Role } from '../core/session';

export interface Member {
  id: string;
  name: string;
}

export interface Conversation {
  id: string;
  kind: string;
  title: string | null;
  createdBy: string;
  createdAt: string;
  lastMessageAt: string | null;
  unreadCount: number;
  lastBody: string | null;
  members: Member[];
}

export interface Message {
  id: string;
  authorId: string;
  authorName: string;
  body: string;
  sentAt: string;
}

/** Someone the user may write to. */
export interface Contact {
  id: string;
  displayName: string;
  role: Role;
}

export function mapConversation(raw: unknown): Conversation {
  const r = asRecord(raw);
  return {
    id: text(r['id']),
    kind: text(r['kind'], 'direct'),
    title: optionalText(r['title'], false) ?? null,
    createdBy: text(r['created_by']),
    createdAt: text(r['created_at']),
    lastMessageAt: optionalText(r['last_message_at'], false) ?? null,
    unreadCount: num(r['unread_count']),
    lastBody: optionalText(r['last_body']) ?? null,
    members: asList(r['members']).map((m) => {
      const member = asRecord(m);
      return { id: text(member['id']), name: text(member['name']) };
    }),
  };
}

export function mapMessage(raw: unknown): Message {
  const r = asRecord(raw);
  return {
    id: text(r['id']),
    authorId: text(r['author_id']),
    authorName: text(r['author_name']),
    body: text(r['body']),
    sentAt: text(r['sent_at']),
  };
}

export function mapContact(raw: unknown): Contact {
  const r = asRecord(raw);
  return { id: text(r['id']), displayName: text(r['display_name']), role: text(r['role']) as Role };
}

/** The backend's conversations: lists, contacts, messages and sending. */
@Injectable({ providedIn: 'root' })
export class MessagingApi {
  private readonly api = inject(ApiClient);

  async conversations(): Promise<Conversation[]> {
    return asList(await this.api.get('/conversations')).map(mapConversation);
  }

  async contacts(): Promise<Contact[]> {
    return asList(await this.api.get('/conversations/contacts')).map(mapContact);
  }

  async create(participantIds: string[], title?: string): Promise<string> {
    const body: Record<string, unknown> = { participant_ids: participantIds };
    if (title) body['title'] = title;
    return text(asRecord(await this.api.post('/conversations', body))['id']);
  }

  /** Messages oldest first: those after `sinceId`, or the latest 200. */
  async messages(conversationId: string, sinceId?: string): Promise<Message[]> {
    const query = sinceId === undefined ? 'limit=200' : `since_id=${encodeId(sinceId)}`;
    return asList(
      await this.api.get(`/conversations/${encodeId(conversationId)}/messages?${query}`),
    ).map(mapMessage);
  }

  async send(conversationId: string, body: string): Promise<Message> {
    return mapMessage(
      await this.api.post(`/conversations/${encodeId(conversationId)}/messages`, { body }),
    );
  }
}
