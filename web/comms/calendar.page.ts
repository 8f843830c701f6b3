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
import { CalendarApi } from './calendar-api';
import {
  CalendarItem,
  ItemKind,
  WEEK_START,
  addDays,
  dayKey,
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

type View = 'month' | 'week';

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
  imports: [TranslatePipe],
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

  protected readonly view = signal<View>('month');
  private readonly today = startOfDay(new Date(this.now()));
  protected readonly anchor = signal(new Date(this.today.getFullYear(), this.today.getMonth(), 1));
  protected readonly selected = signal(this.today);
  protected readonly loading = signal(true);
  protected readonly failed = signal(false);
  private readonly events = signal<CalendarItem[]>([]);
  private readonly comingEvents = signal<CalendarItem[]>([]);
  protected readonly newTitle = signal('');
  protected readonly newDate = signal(dayKey(this.today));
  protected readonly newTime = signal('');
  protected readonly newKind = signal<ItemKind>('event');
  protected readonly busy = signal(false);
  protected readonly icsBusy = signal(false);
  protected readonly icsFailed = signal(false);
  protected readonly formMsg = signal('');
  protected readonly formError = signal(false);
  protected readonly dayError = signal('');
  private requests = 0;

  protected readonly days = computed(() =>
    this.view() === 'month'
      ? monthGrid(this.anchor(), WEEK_START)
      : weekGrid(this.anchor(), WEEK_START),
  );
  protected readonly weekdays = computed(() => weekdayNames(this.i18n.lang(), WEEK_START));
  protected readonly byDay = computed(() => itemsByDay(this.events()));
  protected readonly selectedItems = computed(
    () => this.byDay().get(dayKey(this.selected())) ?? [],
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

  protected readonly todayKey = dayKey(this.today);
  protected readonly dayKey = dayKey;
  protected readonly cellLimit = computed(() =>
    this.view() === 'month' ? MONTH_CELL_ITEMS : Number.POSITIVE_INFINITY,
  );

  constructor() {
    if (this.online()) void this.loadAll();
  }

  private loadAll(): Promise<unknown> {
    return Promise.all([this.loadRange(), this.loadComing()]);
  }

  private async loadRange(): Promise<void> {
    const run = ++this.requests;
    const days = this.days();
    const from = days[0];
    const to = new Date(addDays(days[days.length - 1], 1).getTime() - 1);
    this.loading.set(true);
    try {
      const items = await this.api.items(from, to, this.userId());
      if (run !== this.requests) return;
      this.events.set(items);
      this.failed.set(false);
    } catch {
      if (run === this.requests) this.failed.set(true);
    } finally {
      if (run === this.requests) this.loading.set(false);
    }
  }

  private async loadComing(): Promise<void> {
    const start = this.now();
    try {
      const items = await this.api.items(
        new Date(start),
        new Date(start + UPCOMING_DAYS * 86_400_000),
        this.userId(),
      );
      this.comingEvents.set(items);
    } catch {
      // The list keeps what it showed.
    }
  }

  protected retry(): void {
    void this.loadAll();
  }

  protected setView(view: View): void {
    if (view === this.view()) return;
    this.view.set(view);
    const day = this.selected();
    this.anchor.set(view === 'month' ? new Date(day.getFullYear(), day.getMonth(), 1) : day);
    void this.loadRange();
  }

  protected move(step: -1 | 1): void {
    const a = this.anchor();
    this.anchor.set(
      this.view() === 'month'
        ? new Date(a.getFullYear(), a.getMonth() + step, 1)
        : addDays(a, 7 * step),
    );
    void this.loadRange();
  }

  protected jump(date: Date): void {
    const day = startOfDay(date);
    this.selected.set(day);
    this.anchor.set(this.view() === 'month' ? new Date(day.getFullYear(), day.getMonth(), 1) : day);
    void this.loadRange();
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
      this.jump(times.start);
      void this.loadComing();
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

  protected kindValue(event: Event): ItemKind {
    return (event.target as HTMLSelectElement).value as ItemKind;
  }

  protected inputText(event: Event): string {
    return (event.target as HTMLInputElement).value;
  }
}
