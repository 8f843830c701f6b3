import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { ActivatedRoute } from '@angular/router';

import { WINDOW } from '../../core/browser-globals';
import { NumberFieldComponent } from '../../core/forms/number-field';
import { SelectFieldComponent, SelectOption } from '../../core/forms/select-field';
import { TextFieldComponent } from '../../core/forms/text-field';
import { I18nService } from '../../core/i18n.service';
import { PercentPipe } from '../../core/percent.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { WhenPipe } from '../../core/when.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { TeacherApi } from '../shared/teacher-api';
import { Submission, TeacherAssignment } from '../shared/teacher-records';
import { averageScore, pendingCount, teacherFormErrorKey } from '../shared/teacher-rules';
import { FigureTileComponent } from '../../core/ui/figure-tile';

/** One assignment at a time: its hand-ins, each graded with a score and a note. */
@Component({
  selector: 'lmt-teacher-grades',
  imports: [
    FigureTileComponent,
    WhenPipe,
    PercentPipe,
    TranslatePipe,
    LoadingLineComponent,
    NumberFieldComponent,
    SelectFieldComponent,
    TextFieldComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: ['../../core/ui/dashboard-page.css', '../shared/teacher.css', './grades.page.css'],
  templateUrl: './grades.page.html',
})
export default class TeacherGradesPage {
  private readonly api = inject(TeacherApi);
  private readonly i18n = inject(I18nService);
  private readonly win = inject(WINDOW);
  private readonly wanted = inject(ActivatedRoute).snapshot.queryParamMap.get('assignment') ?? '';

  /** The assignments, with the wanted one (else the first) selected before they show. */
  protected readonly list = pageLoad<TeacherAssignment[]>([], async () => {
    const list = await this.api.assignments();
    const first = list.find((a) => a.id === this.wanted) ?? list[0];
    if (first) await this.select(first.id);
    return list;
  });
  protected readonly loading = this.list.loading;
  protected readonly assignments = this.list.value;
  protected readonly selected = signal('');
  protected readonly assignmentOptions = computed<SelectOption[]>(() =>
    this.assignments().map((a) => ({ value: a.id, label: a.title })),
  );
  protected readonly subs = signal<Submission[]>([]);
  protected readonly savedId = signal('');
  /** Edits by submission id; a new selection discards unsaved ones. */
  protected notes: Partial<Record<string, string>> = {};
  protected scores: Partial<Record<string, number | null>> = {};
  protected readonly pending = computed(() => pendingCount(this.subs()));
  protected readonly avgScore = computed(() => averageScore(this.subs()));

  protected async select(id: string): Promise<void> {
    this.selected.set(id);
    const subs = await this.api.submissions(id).catch(() => []);
    if (this.selected() !== id) return;
    this.notes = Object.fromEntries(subs.map((s) => [s.id, s.teacherNote ?? '']));
    this.scores = Object.fromEntries(subs.map((s) => [s.id, s.score]));
    this.subs.set(subs);
  }

  protected async save(sub: Submission): Promise<void> {
    try {
      await this.api.grade(sub.id, this.notes[sub.id] ?? '', this.scores[sub.id] ?? null);
    } catch (error) {
      this.win.alert(this.i18n.t(teacherFormErrorKey(error)));
      return;
    }
    this.savedId.set(sub.id);
    await this.select(this.selected());
    this.savedId.set(sub.id);
  }
}
