import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { Router, RouterLink } from '@angular/router';

import { TextFieldComponent } from '../../core/forms/text-field';
import { PercentPipe } from '../../core/percent.pipe';
import { TranslatePipe } from '../../core/t.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { TeacherApi } from '../shared/teacher-api';
import { ClassStats, TeacherClass } from '../shared/teacher-records';
import { countText } from '../shared/teacher-rules';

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
  styleUrls: ['../../core/ui/dashboard-page.css', '../shared/teacher.css', './classes.page.css'],
  templateUrl: './classes.page.html',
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
