import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../core/api-client';
import { asList, asRecord, encodeId, flag, text } from '../core/backend';
import { CalendarItem, ItemKind, localIso, parseDayKey } from './calendar-rules';

const KINDS: readonly ItemKind[] = ['event', 'lesson', 'exam', 'deadline', 'assignment'];

/** One record of `GET /events` as a calendar item; null when its start cannot be read. */
export function mapItem(raw: unknown, userId: string): CalendarItem | null {
  const r = asRecord(raw);
  const kind = KINDS.find((k) => k === r['kind']) ?? 'event';
  const allDay = flag(r['all_day']);
  // An all-day event keeps the date it was made for, whatever the zone it is read in.
  const day = allDay ? parseDayKey(text(r['date'])) : null;
  const start = day ?? new Date(Date.parse(text(r['starts_at'])));
  if (Number.isNaN(start.getTime())) return null;
  return {
    id: text(r['id']),
    kind,
    title: text(r['title']),
    start,
    allDay,
    own: kind !== 'assignment' && text(r['owner_id']) === userId && userId !== '',
  };
}

export interface NewEvent {
  title: string;
  kind: ItemKind;
  start: Date;
  end: Date;
  allDay: boolean;
}

/** Events and deadlines in ranges, adding and deleting own events, and the iCalendar file. */
@Injectable({ providedIn: 'root' })
export class CalendarApi {
  private readonly api = inject(ApiClient);

  /** Events and the user's assignment deadlines from `from` to `to`. */
  async items(from: Date, to: Date, userId: string): Promise<CalendarItem[]> {
    const query = `from=${encodeURIComponent(localIso(from))}&to=${encodeURIComponent(localIso(to))}`;
    return asList(await this.api.get(`/events?${query}`))
      .map((raw) => mapItem(raw, userId))
      .filter((item): item is CalendarItem => item !== null);
  }

  async add(event: NewEvent): Promise<void> {
    await this.api.post('/events', {
      title: event.title,
      kind: event.kind,
      starts_at: localIso(event.start),
      ends_at: localIso(event.end),
      all_day: event.allDay,
    });
  }

  async remove(id: string): Promise<void> {
    await this.api.del(`/events/${encodeId(id)}`);
  }

  async ics(): Promise<string> {
    return text(await this.api.get('/calendar.ics'));
  }
}
