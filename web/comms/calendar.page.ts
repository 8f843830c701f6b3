import {
  ChangeDetectionStrategy,
  Component,
  DOCUMENT,
  computed,
  inject,
  signal,
} from '@angular/core';

import { AuthService } from '../core/auth.service';
import { CLOCK, TIMERS, WINDOW } from '../core/browser-globals';
import { DAY_MONTH, HOURS_MINUTES, formatDate } from '../core/dates';
import { I18nService } from '../core/i18n.service';
import { TranslatePipe } from '../core/t.pipe';
import { pageLoad } from '../core/ui/page-load';
import { CalendarApi } from './calendar-api';
import {
  CalendarItem,
  ItemKind,
  WEEK_START,
  addDays,
  localDayKey,
  icsFileName,
  itemsByDay,
  monthGrid,
  newEventTimes,
  startOfDay,
  uniqueItems,
  upcoming,
  weekGrid,
  weekdayNames,
} from './calendar-rules';
import { DateFieldComponent } from '../core/forms/date-field';
import { ErrorLineComponent } from '../core/forms/error-line';
import { SelectFieldComponent, SelectOption } from '../core/forms/select-field';
import { TextFieldComponent } from '../core/forms/text-field';

type View = 'month' | 'week';

/** The span of days on screen, in epoch milliseconds, and whose calendar it is. */
interface Range {
  from: number;
  to: number;
  userId: string;
}

/** How far ahead the coming-up list looks. */
const UPCOMING_DAYS = 120;
/** Items a month cell shows before "+n". */
const MONTH_CELL_ITEMS = 3;

/**
 * The user's events, their classes' lessons and exams, and their assignment
 * deadlines by month or week, with a day panel, a form to add an event and
 * the whole calendar as an iCalendar file.
 */
@Component({
  selector: 'lmt-calendar',
  imports: [
    ErrorLineComponent,
    TextFieldComponent,
    DateFieldComponent,
    SelectFieldComponent,
    TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './calendar.page.css',
  templateUrl: './calendar.page.html',
})
export default class CalendarPage {
  private readonly api = inject(CalendarApi);
  private readonly auth = inject(AuthService);
  private readonly i18n = inject(I18nService);
  private readonly now = inject(CLOCK);
  private readonly win = inject(WINDOW);
  private readonly doc = inject(DOCUMENT);
  private readonly timers = inject(TIMERS);

  protected readonly online = this.auth.backendBacked;
  private readonly userId = computed(() => this.auth.user()?.id ?? '');
  protected readonly kinds: readonly ItemKind[] = ['event', 'lesson', 'exam', 'deadline'];
  protected readonly kindOptions: SelectOption[] = this.kinds.map((kind) => ({
    value: kind,
    label: `calendar.kind.${kind}`,
  }));
  /** The longest title an event takes. */
  protected readonly titleMax = 120;

  protected readonly view = signal<View>('month');
  private readonly today = startOfDay(new Date(this.now()));
  protected readonly anchor = signal(new Date(this.today.getFullYear(), this.today.getMonth(), 1));
  protected readonly selected = signal(this.today);
  protected readonly newTitle = signal('');
  protected readonly newDate = signal(localDayKey(this.today));
  protected readonly newTime = signal('');
  protected readonly newKind = signal<ItemKind>('event');
  protected readonly busy = signal(false);
  protected readonly icsBusy = signal(false);
  protected readonly icsFailed = signal(false);
  protected readonly formMsg = signal('');
  protected readonly formError = signal(false);
  protected readonly dayError = signal('');

  protected readonly days = computed(() =>
    this.view() === 'month'
      ? monthGrid(this.anchor(), WEEK_START)
      : weekGrid(this.anchor(), WEEK_START),
  );
  /** The items of the days on screen, loaded again whenever other days are shown. */
  private readonly range = pageLoad<CalendarItem[], Range | null>([], {
    params: () => {
      if (!this.online()) return null;
      const days = this.days();
      const to = addDays(days[days.length - 1], 1).getTime() - 1;
      return { from: days[0].getTime(), to, userId: this.userId() };
    },
    fetch: (range) =>
      range
        ? this.api.items(new Date(range.from), new Date(range.to), range.userId)
        : Promise.resolve([]),
  });
  /** The coming-up list; a failed load keeps what it showed. */
  private readonly coming = pageLoad<CalendarItem[]>([], () => {
    if (!this.online()) return Promise.resolve([]);
    const start = this.now();
    return this.api.items(
      new Date(start),
      new Date(start + UPCOMING_DAYS * 86_400_000),
      this.userId(),
    );
  });
  protected readonly loading = this.range.loading;
  protected readonly failed = this.range.failed;
  private readonly events = this.range.value;
  private readonly comingEvents = this.coming.value;
  protected readonly weekdays = computed(() => weekdayNames(this.i18n.lang(), WEEK_START));
  protected readonly byDay = computed(() => itemsByDay(this.events()));
  protected readonly selectedItems = computed(
    () => this.byDay().get(localDayKey(this.selected())) ?? [],
  );
  protected readonly comingUp = computed(() =>
    upcoming(uniqueItems(this.comingEvents()), this.now()),
  );
  protected readonly canAdd = computed(
    () => this.newTitle().trim() !== '' && this.newDate() !== '' && !this.busy(),
  );
  protected readonly title = computed(() => {
    const lang = this.i18n.lang();
    const days = this.days();
    if (this.view() === 'month') {
      return formatDate(this.anchor(), lang, { month: 'long', year: 'numeric' });
    }
    const last = days[days.length - 1];
    return `${formatDate(days[0], lang, DAY_MONTH)} – ${formatDate(last, lang, DAY_MONTH)} ${last.getFullYear()}`;
  });

  protected readonly todayKey = localDayKey(this.today);
  protected readonly dayKey = localDayKey;
  protected readonly cellLimit = computed(() =>
    this.view() === 'month' ? MONTH_CELL_ITEMS : Number.POSITIVE_INFINITY,
  );

  protected retry(): void {
    void this.range.reload();
    void this.coming.refresh();
  }

  protected setView(view: View): void {
    if (view === this.view()) return;
    this.view.set(view);
    const day = this.selected();
    this.anchor.set(view === 'month' ? new Date(day.getFullYear(), day.getMonth(), 1) : day);
  }

  protected move(step: -1 | 1): void {
    const a = this.anchor();
    this.anchor.set(
      this.view() === 'month'
        ? new Date(a.getFullYear(), a.getMonth() + step, 1)
        : addDays(a, 7 * step),
    );
  }

  protected jump(date: Date): void {
    const day = startOfDay(date);
    this.selected.set(day);
    this.anchor.set(this.view() === 'month' ? new Date(day.getFullYear(), day.getMonth(), 1) : day);
  }

  protected goToday(): void {
    this.jump(startOfDay(new Date(this.now())));
  }

  protected select(day: Date): void {
    this.selected.set(day);
    this.dayError.set('');
  }

  protected inMonth(day: Date): boolean {
    return this.view() === 'week' || day.getMonth() === this.anchor().getMonth();
  }

  protected longDate(day: Date): string {
    return formatDate(day, this.i18n.lang(), {
      weekday: 'long',
      day: 'numeric',
      month: 'long',
      year: 'numeric',
    });
  }

  protected shortWeekday(day: Date): string {
    return formatDate(day, this.i18n.lang(), { weekday: 'short' });
  }

  protected time(item: CalendarItem): string {
    return formatDate(item.start, this.i18n.lang(), HOURS_MINUTES);
  }

  protected shortDate(item: CalendarItem): string {
    return formatDate(item.start, this.i18n.lang(), DAY_MONTH);
  }

  protected async add(event: Event): Promise<void> {
    event.preventDefault();
    if (!this.canAdd()) return;
    const times = newEventTimes(this.newDate(), this.newTime());
    if (!times) return;
    this.busy.set(true);
    this.formMsg.set('');
    try {
      await this.api.add({ title: this.newTitle().trim(), kind: this.newKind(), ...times });
      this.newTitle.set('');
      this.newTime.set('');
      this.formError.set(false);
      this.formMsg.set('calendar.added');
      // The days around the new event, and the coming-up list, as the server now has them.
      this.jump(times.start);
      void this.range.reload();
      void this.coming.refresh();
    } catch {
      this.formError.set(true);
      this.formMsg.set('calendar.addFailed');
    } finally {
      this.busy.set(false);
    }
  }

  protected async remove(item: CalendarItem): Promise<void> {
    const question = this.i18n.t('calendar.deleteConfirm', { title: item.title });
    if (!this.win.confirm(question)) return;
    this.dayError.set('');
    try {
      await this.api.remove(item.id);
      this.events.update((list) => list.filter((i) => i.id !== item.id));
      this.comingEvents.update((list) => list.filter((i) => i.id !== item.id));
    } catch {
      this.dayError.set('calendar.deleteFailed');
    }
  }

  protected async downloadIcs(): Promise<void> {
    if (this.icsBusy()) return;
    this.icsBusy.set(true);
    this.icsFailed.set(false);
    try {
      const text = await this.api.ics();
      const blob = new Blob([text], { type: 'text/calendar;charset=utf-8' });
      const url = (this.win as Window & typeof globalThis).URL.createObjectURL(blob);
      const link = this.doc.createElement('a');
      link.href = url;
      link.download = icsFileName(new Date(this.now()));
      this.doc.body.appendChild(link);
      link.click();
      link.remove();
      this.timers.setTimeout(
        () => (this.win as Window & typeof globalThis).URL.revokeObjectURL(url),
        1000,
      );
    } catch {
      this.icsFailed.set(true);
    } finally {
      this.icsBusy.set(false);
    }
  }

  protected chooseKind(kind: string): void {
    this.newKind.set(kind as ItemKind);
  }
}
