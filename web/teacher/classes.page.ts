import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { Router, RouterLink } from '@angular/router';

import { TextFieldComponent } from '../core/forms/text-field';
import { PercentPipe } from '../core/percent.pipe';
import { TranslatePipe } from '../core/t.pipe';
import { EmptyCardComponent } from '../core/ui/empty-card';
import { LoadingLineComponent } from '../core/ui/loading-line';
import { pageLoad } from '../core/ui/page-load';
import { TeacherApi } from './teacher-api';
import { ClassStats, TeacherClass } from './teacher-records';
import { countText } from './teacher-rules';

interface ClassList {
  classes: TeacherClass[];
  stats: ReadonlyMap<string, ClassStats>;
}

/** The teacher's classes as cards with three figures each, and a form to create one. */
@Component({
  selector: 'lmt-teacher-classes',
  imports: [
    RouterLink,
    TranslatePipe,
    PercentPipe,
    TextFieldComponent,
    LoadingLineComponent,
    EmptyCardComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: ['./teacher.css'],
  styles: `
    .grid {
      display: grid;
      grid-template-columns: repeat(auto-fill, minmax(240px, 1fr));
      gap: var(--space-3);
      margin: 0;
      padding: 0;
      list-style: none;
    }
    .class-card {
      display: grid;
      gap: var(--space-3);
      color: inherit;
      text-decoration: none;
      block-size: 100%;
    }
    .class-card:hover {
      border-color: var(--accent);
    }
    .figures {
      display: grid;
      grid-template-columns: repeat(3, minmax(0, 1fr));
      gap: var(--space-2);
    }
    .figures span {
      display: grid;
    }
  `,
  template: `
    <div class="page teaching">
      <header class="head">
        <div>
          <h1>{{ 'teacher.classes.title' | t }}</h1>
          <p class="muted">{{ 'teacher.classes.lead' | t }}</p>
        </div>
        <button
          type="button"
          class="btn btn-primary"
          data-testid="toggle-new-class"
          (click)="creating.set(!creating())"
        >
          {{ (creating() ? 'action.cancel' : 'teacher.classes.new') | t }}
        </button>
      </header>

      @if (creating()) {
        <form class="card" data-testid="new-class" (submit)="create($event)">
          <lmt-text-field
            fieldId="class-name"
            label="teacher.classes.name"
            placeholder="teacher.classes.namePh"
            testId="class-name"
            [required]="true"
            [(value)]="name"
          />
          <lmt-text-field
            fieldId="class-grade"
            label="teacher.classes.grade"
            testId="class-grade"
            [(value)]="grade"
          />
          <div class="submit">
            <button
              type="submit"
              class="btn btn-primary"
              data-testid="create-class"
              [disabled]="!canCreate()"
            >
              {{ 'teacher.classes.create' | t }}
            </button>
          </div>
        </form>
      }

      @if (list.loading()) {
        <lmt-loading-line />
      } @else if (list.value().classes.length === 0) {
        <lmt-empty-card emoji="🏫" testId="no-classes">
          <h2>{{ 'teacher.classes.emptyTitle' | t }}</h2>
          <p class="muted">{{ 'teacher.classes.emptyText' | t }}</p>
          <button type="button" class="btn btn-primary" (click)="creating.set(true)">
            {{ 'teacher.classes.new' | t }}
          </button>
        </lmt-empty-card>
      } @else {
        <ul class="grid" role="list">
          @for (cls of list.value().classes; track cls.id) {
            @let stats = list.value().stats.get(cls.id);
            <li>
              <a
                class="card class-card"
                data-testid="class-card"
                [routerLink]="['/teacher/classes', cls.id]"
              >
                <div>
                  <h2 dir="auto">{{ cls.name }}</h2>
                  <span class="muted small">{{
                    'teacher.classes.gradeN' | t: { n: cls.grade || '—' }
                  }}</span>
                </div>
                <div class="figures">
                  <span>
                    <strong data-testid="class-members">{{ cls.memberCount }}</strong>
                    <span class="muted small">{{ 'teacher.learners' | t }}</span>
                  </span>
                  <span>
                    <strong data-testid="class-mastery">{{ stats?.avgMastery | percent }}</strong>
                    <span class="muted small">{{ 'teacher.mastery' | t }}</span>
                  </span>
                  <span>
                    <strong
                      data-testid="class-to-grade"
                      [class.accent]="(stats?.pendingSubmissions ?? 0) > 0"
                    >
                      {{ countText(stats?.pendingSubmissions) }}
                    </strong>
                    <span class="muted small">{{ 'teacher.toGrade' | t }}</span>
                  </span>
                </div>
              </a>
            </li>
          }
        </ul>
      }
    </div>
  `,
})
export default class TeacherClassesPage {
  private readonly api = inject(TeacherApi);
  private readonly router = inject(Router);

  /** A failing list shows as no classes; a class whose figures fail shows dashes. */
  protected readonly list = pageLoad<ClassList>({ classes: [], stats: new Map() }, async () => {
    const classes = await this.api.classes().catch(() => []);
    const stats = await Promise.all(
      classes.map((cls) => this.api.classStats(cls.id).catch(() => null)),
    );
    return {
      classes,
      stats: new Map(stats.filter((s) => s !== null).map((s) => [s.classId, s])),
    };
  });
  protected readonly busy = signal(false);
  protected readonly creating = signal(false);
  protected readonly name = signal('');
  protected readonly grade = signal('');
  protected readonly canCreate = computed(() => this.name().trim() !== '' && !this.busy());
  protected readonly countText = countText;

  /** A failure leaves the form filled for another try. */
  protected async create(event: Event): Promise<void> {
    event.preventDefault();
    const name = this.name().trim();
    if (!name || this.busy()) return;
    this.busy.set(true);
    try {
      const created = await this.api.createClass(name, this.grade().trim() || null);
      await this.router.navigate(['/teacher/classes', created.id]);
    } catch {
      // Nothing to say: the button is enabled again.
    } finally {
      this.busy.set(false);
    }
  }
}
