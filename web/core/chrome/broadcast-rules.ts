import { parseTime } from '../backend';
import { User } from '../session';

/** A broadcast to the users of this device (announcement, warning or maintenance notice). */
export interface Broadcast {
  id: string;
  /** `warn`, `maintenance`, or anything else for an announcement. */
  kind: string;
  title: string;
  body: string;
  /** The sender's display name. */
  from: string;
  /** `all`, `teachers`, `students` or `parents`. */
  audience: string;
  startsAt?: string;
  endsAt?: string;
  at: string;
  dismissedBy: string[];
}

/** Whether an audience includes a user; it is judged by the role of the first membership. */
export function audienceMatches(audience: string, user: User): boolean {
  const role = user.memberships[0]?.role;
  switch (audience) {
    case 'all':
      return true;
    case 'teachers':
      return role === 'teacher' || role === 'school_admin';
    case 'students':
      return role === 'learner';
    case 'parents':
      return role === 'parent';
    default:
      return false;
  }
}

/**
 * The one broadcast to show: the newest that is running now, meant for the
 * user, and dismissed neither on this device nor by this user. Nobody signed
 * in sees none.
 */
export function visibleBroadcast(
  items: readonly Broadcast[],
  dismissedHere: readonly string[],
  user: User | null,
  now: number,
): Broadcast | null {
  if (!user) return null;
  return (
    items.find(
      (item) =>
        !dismissedHere.includes(item.id) &&
        !item.dismissedBy.includes(user.id) &&
        !(parseTime(item.startsAt) > now) &&
        !(parseTime(item.endsAt) < now) &&
        audienceMatches(item.audience, user),
    ) ?? null
  );
}

/** A new broadcast id: "br-", the time in base 36, "-", three random base-36 characters. */
export function broadcastId(now: number, random: () => number = Math.random): string {
  const tail = Array.from({ length: 3 }, () => Math.floor(random() * 36).toString(36)).join('');
  return `br-${now.toString(36)}-${tail}`;
}
