/** Rules of the messaging page, kept apart from the DOM. */
import { Contact, Conversation, Message } from './messaging-api';

/** How often the open conversation and the list are asked for news while on screen. */
export const THREAD_POLL_MS = 5_000;
export const LIST_POLL_MS = 20_000;
/** Characters of a sent message shown as the list's snippet until the next reload. */
export const SNIPPET_CHARS = 140;

/**
 * Appends the messages not yet shown, in the order received. A message that
 * came both from a poll and as the reply to sending is kept once.
 */
export function mergeMessages(shown: readonly Message[], incoming: readonly Message[]): Message[] {
  const seen = new Set(shown.map((m) => m.id));
  const out = [...shown];
  for (const message of incoming) {
    if (seen.has(message.id)) continue;
    seen.add(message.id);
    out.push(message);
  }
  return out;
}

/** The id to poll after: the last message shown, or none for a full load. */
export function pollAfter(shown: readonly Message[]): string | undefined {
  return shown.length === 0 ? undefined : shown[shown.length - 1].id;
}

/** A reloaded list; the open conversation stays read. */
export function reloadedList(
  fresh: readonly Conversation[],
  openId: string | null,
): Conversation[] {
  return fresh.map((c) => (c.id === openId ? { ...c, unreadCount: 0 } : c));
}

/** The list with one conversation read. */
export function markRead(list: readonly Conversation[], id: string): Conversation[] {
  return list.map((c) => (c.id === id && c.unreadCount !== 0 ? { ...c, unreadCount: 0 } : c));
}

/** The list after sending: the conversation moves to the top with the new snippet. */
export function afterSend(
  list: readonly Conversation[],
  id: string,
  text: string,
  sentAt: string,
): Conversation[] {
  const current = list.find((c) => c.id === id);
  if (!current) return [...list];
  const moved = { ...current, lastBody: text.slice(0, SNIPPET_CHARS), lastMessageAt: sentAt };
  return [moved, ...list.filter((c) => c.id !== id)];
}

/** The title, else the members' names, else null (the page says "Just you"). */
export function conversationName(c: Conversation): string | null {
  if (c.title) return c.title;
  const names = c.members.map((m) => m.name).filter((n) => n !== '');
  return names.length > 0 ? names.join(', ') : null;
}

/** Contacts whose name contains the search text, both in lower case; all for an empty search. */
export function filterContacts(contacts: readonly Contact[], query: string): Contact[] {
  const wanted = query.trim().toLowerCase();
  if (!wanted) return [...contacts];
  return contacts.filter((c) => c.displayName.toLowerCase().includes(wanted));
}

/** The text a draft sends: without surrounding blanks; empty means nothing to send. */
export function draftText(draft: string): string {
  return draft.trim();
}

/** Unread messages over all conversations. */
export function unreadTotal(list: readonly Conversation[]): number {
  return list.reduce((sum, c) => sum + c.unreadCount, 0);
}
