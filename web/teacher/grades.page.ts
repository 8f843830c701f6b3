import { DatePipe } from '@angular/common';
import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { ActivatedRoute } from '@angular/router';

import { WINDOW } from '../core/browser-globals';
import { I18nService } from '../core/i18n.service';
import { TranslatePipe } from '../core/t.pipe';
import { LoadingLineComponent } from '../core/ui/loading-line';
import { pageLoad } from '../core/ui/page-load';
import { TeacherApi } from './teacher-api';
import { Submission, TeacherAssignment } from './teacher-records';
import { averageScore, pendingCount } from './teacher-rules';

/** One assignment at a time: its hand-ins, each graded with a score and a note. */
@Component({
  selector: 'lmt-teacher-grades',
  imports: [DatePipe, TranslatePipe, LoadingLineComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: ['./teacher.css'],
  styles: `
    .picker {
      max-inline-size: 480px;
    }
    .score {
      inline-size: 5.5rem;
    }
    .note {
      min-inline-size: 12rem;
    }
    .saved {
      color: var(--ok);
      margin-inline-start: var(--space-2);
    }
  `,
  template: `
    <div class="page teaching">
      <header>
        <h1>{{ 'teacher.grades.title' | t }}</h1>
        <p class="muted">{{ 'teacher.grades.lead' | t }}</p>
      </header>

      @if (assignments().length === 0) {
        @if (loading()) {
          <lmt-loading-line />
        } @else {
          <p class="card" data-testid="no-assignments">{{ 'teacher.grades.noAssignments' | t }}</p>
        }
      } @else {
        <select
          class="picker"
          data-testid="grades-assignment"
          [attr.aria-label]="'teacher.assignments.title' | t"
          (change)="select($any($event.target).value)"
        >
          @for (a of assignments(); track a.id) {
            <option dir="auto" [value]="a.id" [selected]="a.id === selected()">
              {{ a.title }}
            </option>
          }
        </select>

        <div class="tiles">
          <div class="card tile">
            <strong data-testid="fig-submitted">{{ subs().length }}</strong>
            <span class="muted small">{{ 'teacher.grades.submitted' | t }}</span>
          </div>
          <div class="card tile">
            <strong data-testid="fig-average">{{ avgScore() === null ? '—' : avgScore() }}</strong>
            <span class="muted small">{{ 'teacher.grades.avgScore' | t }}</span>
          </div>
          <div class="card tile">
            <strong data-testid="fig-pending">{{ pending() }}</strong>
            <span class="muted small">{{ 'teacher.toGrade' | t }}</span>
          </div>
        </div>

        @if (subs().length === 0) {
          <p class="card" data-testid="no-submissions">{{ 'teacher.grades.noSubs' | t }}</p>
        } @else {
          <div class="card table-wrap">
            <table>
              <thead>
                <tr>
                  <th scope="col">{{ 'teacher.col.learner' | t }}</th>
                  <th scope="col">{{ 'teacher.grades.when' | t }}</th>
                  <th scope="col">{{ 'teacher.grades.answers' | t }}</th>
                  <th scope="col">{{ 'teacher.grades.score' | t }}</th>
                  <th scope="col">{{ 'teacher.grades.status' | t }}</th>
                  <th scope="col">{{ 'teacher.grades.note' | t }}</th>
                  <th scope="col">
                    <span class="visually-hidden">{{ 'editor.save' | t }}</span>
                  </th>
                </tr>
              </thead>
              <tbody>
                @for (sub of subs(); track sub.id) {
                  <tr data-testid="submission-row">
                    <td>
                      <strong dir="auto">{{ sub.learnerName ?? '—' }}</strong>
                    </td>
                    <td>{{ sub.submittedAt | date: 'd MMM, HH:mm' : undefined : 'en' }}</td>
                    <td>✓ {{ sub.rightCount }} · ✗ {{ sub.wrongCount }}</td>
                    <td>
                      <input
                        class="score"
                        type="number"
                        min="0"
                        max="100"
                        data-testid="score-input"
                        [attr.aria-label]="'teacher.grades.score' | t"
                        [value]="scores[sub.id] ?? ''"
                        (input)="setScore(sub.id, $any($event.target).value)"
                      />
                    </td>
                    <td>
                      <span
                        class="badge"
                        data-testid="status"
                        [class.warn]="sub.status === 'submitted'"
                        [class.ok]="sub.status === 'graded'"
                        >{{ 'teacher.grades.st.' + sub.status | t }}</span
                      >
                    </td>
                    <td>
                      <input
                        class="note"
                        dir="auto"
                        data-testid="note-input"
                        [attr.aria-label]="'teacher.grades.note' | t"
                        [attr.placeholder]="'teacher.grades.notePh' | t"
                        [value]="notes[sub.id] ?? ''"
                        (input)="notes[sub.id] = $any($event.target).value"
                      />
                    </td>
                    <td>
                      <button
                        type="button"
                        class="btn btn-primary btn-sm"
                        data-testid="save-grade"
                        (click)="save(sub)"
                      >
                        {{ 'editor.save' | t }}
                      </button>
                      @if (savedId() === sub.id) {
                        <span class="saved" data-testid="saved" aria-hidden="true">✓</span>
                      }
                    </td>
                  </tr>
                }
              </tbody>
            </table>
          </div>
        }
      }
    </div>
  `,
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

  protected setScore(id: string, value: string): void {
    const n = value.trim() === '' ? NaN : Number(value);
    this.scores[id] = Number.isFinite(n) ? n : null;
  }

  protected async save(sub: Submission): Promise<void> {
    try {
      await this.api.grade(sub.id, this.notes[sub.id] ?? '', this.scores[sub.id] ?? null);
    } catch {
      this.win.alert(this.i18n.t('editor.actionFailed'));
      return;
    }
    this.savedId.set(sub.id);
    await this.select(this.selected());
    this.savedId.set(sub.id);
  }
}
