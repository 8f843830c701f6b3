/** Calendar days as the backend keys them: YYYY-MM-DD in UTC. */

const DAY_MS = 86_400_000;

/** The UTC day key of a moment. */
export function dayKey(at: number): string {
  return new Date(at).toISOString().slice(0, 10);
}

/** The last `count` UTC days up to and including the day of `now`, oldest first. */
export function lastDays(count: number, now: number): string[] {
  return Array.from({ length: count }, (_, i) => dayKey(now - (count - 1 - i) * DAY_MS));
}
