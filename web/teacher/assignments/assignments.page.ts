import {
  ChangeDetectionStrategy,
  Component,
  ElementRef,
  computed,
  inject,
  signal,
} from '@angular/core';
import { ActivatedRoute, RouterLink } from '@angular/router';

import { CLOCK, WINDOW } from '../../core/browser-globals';
import { SelectFieldComponent } from '../../core/forms/select-field';
import { TextFieldComponent } from '../../core/forms/text-field';
import { TextareaFieldComponent } from '../../core/forms/textarea-field';
import { I18nService } from '../../core/i18n.service';
import { parseTime } from '../../core/backend';
import { TranslatePipe } from '../../core/t.pipe';
import { WhenPipe } from '../../core/when.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { TeacherApi } from '../shared/teacher-api';
import {
  BookSummary,
  NewAssignment,
  Submission,
  TeacherAssignment,
  TeacherClass,
} from '../shared/teacher-records';
import {
  deadlineIso,
  defaultDeadline,
  pendingCount,
  teacherFormErrorKey,
} from '../shared/teacher-rules';
import { DateFieldComponent } from '../../core/forms/date-field';
import { FIXED_ENGLISH } from '../../core/dates';

interface Choices {
  classes: TeacherClass[];
  /** Published books only. */
  books: BookSummary[];
}

interface AssignmentList {
  assignments: TeacherAssignment[];
  submissions: ReadonlyMap<string, Submission[]>;
}

/** The teacher's assignments with their hand-ins, and the form that sets new work. */
@Component({
  selector: 'lmt-teacher-assignments',
  imports: [
    DateFieldComponent,
    WhenPipe,
    RouterLink,
    TranslatePipe,
    SelectFieldComponent,
    TextFieldComponent,
    TextareaFieldComponent,
    LoadingLineComponent,
    EmptyCardComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: [
    '../../core/ui/dashboard-page.css',
    '../shared/teacher.css',
    './assignments.page.css',
  ],
  templateUrl: './assignments.page.html',
})
export default class TeacherAssignmentsPage {
  private readonly api = inject(TeacherApi);
  private readonly i18n = inject(I18nService);
  private readonly win = inject(WINDOW);
  private readonly host: ElementRef<HTMLElement> = inject(ElementRef);
  private readonly now = inject(CLOCK);
  private readonly classParam = inject(ActivatedRoute).snapshot.queryParamMap.get('class') ?? '';

  /** Due dates keep their English form in every language. */
  protected readonly fixedEnglish = FIXED_ENGLISH;
  protected readonly busy = signal(false);
  /** The assignment just created, marked until the next one. */
  protected readonly createdId = signal<string | null>(null);
  protected readonly creating = signal(this.classParam !== '');
  protected readonly classId = signal('');
  protected readonly bookId = signal('');
  protected readonly title = signal('');
  protected readonly description = signal('');
  protected readonly due = signal(defaultDeadline(this.now()));

  /** Either list failing counts as empty, so the form says what is missing. */
  protected readonly choices = pageLoad<Choices>({ classes: [], books: [] }, async () => {
    const [classes, books] = await Promise.all([
      this.api.classes().catch(() => []),
      this.api.books().catch(() => []),
    ]);
    const published = books.filter((book) => book.status === 'published');
    this.classId.set((classes.find((c) => c.id === this.classParam) ?? classes[0])?.id ?? '');
    this.bookId.set(published[0]?.id ?? '');
    return { classes, books: published };
  });

  /** A failing hand-in list counts as none; a failing assignment list keeps what was shown. */
  protected readonly list = pageLoad<AssignmentList>(
    { assignments: [], submissions: new Map() },
    async () => {
      const assignments = await this.api.assignments();
      const subs = await Promise.all(
        assignments.map((a) => this.api.submissions(a.id).catch(() => [])),
      );
      return { assignments, submissions: new Map(assignments.map((a, i) => [a.id, subs[i]])) };
    },
  );

  protected readonly classOptions = computed(() =>
    this.choices.value().classes.map((c) => ({ value: c.id, label: c.name })),
  );
  protected readonly bookOptions = computed(() =>
    this.choices.value().books.map((b) => ({ value: b.id, label: this.i18n.pick(b.title) })),
  );
  protected readonly classNames = computed(
    () => new Map(this.choices.value().classes.map((c) => [c.id, c.name])),
  );
  protected readonly bookTitles = computed(
    () => new Map(this.choices.value().books.map((b) => [b.id, this.i18n.pick(b.title)])),
  );
  protected readonly canCreate = computed(
    () =>
      this.title().trim() !== '' && this.classId() !== '' && this.bookId() !== '' && !this.busy(),
  );
  protected readonly pendingCount = pendingCount;

  protected isPast(a: TeacherAssignment): boolean {
    return parseTime(a.dueAt) < this.now();
  }

  protected async create(event: Event): Promise<void> {
    event.preventDefault();
    if (!this.canCreate()) return;
    const body: NewAssignment = {
      class_id: this.classId(),
      book_id: this.bookId(),
      title: this.title().trim(),
      due_at: deadlineIso(this.due()),
    };
    const note = this.description().trim();
    if (note) body.description = note;
    this.busy.set(true);
    try {
      const before = new Set(this.list.value().assignments.map((a) => a.id));
      await this.api.createAssignment(body);
      this.title.set('');
      this.description.set('');
      this.due.set(defaultDeadline(this.now()));
      this.creating.set(false);
      await this.list.refresh();
      // The new card says so and comes into sight, wherever the list puts it.
      const created = this.list.value().assignments.find((a) => !before.has(a.id));
      this.createdId.set(created?.id ?? null);
      if (created) {
        setTimeout(() => {
          const card = this.host.nativeElement.querySelector<HTMLElement>(
            `#assignment-${CSS.escape(created.id)}`,
          );
          card?.scrollIntoView({ block: 'center' });
          card?.focus({ preventScroll: true });
        });
      }
    } catch (error) {
      this.win.alert(this.i18n.t(teacherFormErrorKey(error)));
    } finally {
      this.busy.set(false);
    }
  }

  protected async remove(a: TeacherAssignment): Promise<void> {
    if (!this.win.confirm(this.i18n.t('teacher.assignments.confirmDelete', { name: a.title }))) {
      return;
    }
    try {
      await this.api.deleteAssignment(a.id);
      await this.list.refresh();
    } catch {
      // The card stays.
    }
  }
}
