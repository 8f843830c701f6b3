import {
  ChangeDetectionStrategy,
  Component,
  DOCUMENT,
  computed,
  inject,
  input,
  linkedSignal,
  output,
} from '@angular/core';

import { percent } from '../../core/numbers';
import { TranslatePipe } from '../../core/t.pipe';
import { QuizItem } from '../shared/book';
import { QuizAnswer, QuizCardComponent } from '../shared/quiz-card';
import {
  RING_LENGTH,
  RunResult,
  resultHeadingKey,
  runProgress,
  runScore,
  topicGroups,
} from './runner-rules';
import { StudyService } from '../shared/study.service';

/**
 * Runs a list of questions one at a time, each on a fresh quiz card, and ends
 * with a score summary. The page's own content (repeat and navigation
 * buttons) goes at the bottom of the summary. A new list starts a new run.
 */
@Component({
  selector: 'lmt-question-runner',
  imports: [TranslatePipe, QuizCardComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: block;
    }
    .head {
      display: grid;
      gap: var(--space-2);
    }
    .counter {
      margin: 0;
    }
    .track {
      block-size: 6px;
      border-radius: 3px;
      background: var(--margin);
      overflow: hidden;
    }
    .fill {
      block-size: 100%;
      background: var(--accent);
      transition: inline-size 0.3s ease;
    }
    .where {
      margin: 0;
    }
    .next {
      display: flex;
      justify-content: flex-end;
    }
    .summary {
      display: grid;
      justify-items: center;
      gap: var(--space-3);
      text-align: center;
    }
    .ring {
      inline-size: 120px;
      block-size: 120px;
    }
    .ring circle {
      fill: none;
      stroke-width: 10;
    }
    .ring .base {
      stroke: var(--margin);
    }
    .ring .value {
      stroke: var(--accent);
      stroke-linecap: round;
      transition: stroke-dashoffset 0.6s ease;
    }
    .ring text {
      fill: var(--ink);
      font-family: var(--font-display);
      font-size: 26px;
      font-weight: 600;
    }
    .groups {
      display: grid;
      gap: var(--space-1);
      inline-size: min(100%, 420px);
      margin: 0;
      padding: 0;
      list-style: none;
    }
    .groups li {
      display: flex;
      justify-content: space-between;
      gap: var(--space-3);
      padding-block: var(--space-1);
      border-block-end: 1px solid var(--rule-soft);
      text-align: start;
    }
  `,
  template: `
    @if (finished()) {
      <section class="card summary" data-testid="runner-summary">
        <svg class="ring" viewBox="0 0 120 120" role="img" [attr.aria-label]="score() + '%'">
          <circle class="base" cx="60" cy="60" r="52" />
          <circle
            class="value"
            cx="60"
            cy="60"
            r="52"
            transform="rotate(-90 60 60)"
            [attr.stroke-dasharray]="ringLength"
            [attr.stroke-dashoffset]="ringOffset()"
          />
          <text x="60" y="60" text-anchor="middle" dominant-baseline="central">{{ score() }}%</text>
        </svg>
        <h3>{{ headingKey() | t }}</h3>
        <p class="muted">
          {{ 'runner.result' | t: { correct: correctCount(), total: results().length } }}
        </p>
        @if (byTopic().length > 1) {
          <ul class="groups">
            @for (group of byTopic(); track group.topic) {
              <li>
                <span dir="auto">{{ group.topic }}</span>
                <span>{{ group.correct }}/{{ group.total }}</span>
              </li>
            }
          </ul>
        }
        <ng-content />
      </section>
    } @else {
      @for (step of steps(); track step.index) {
        <div class="head">
          <p class="counter eyebrow">
            {{ 'runner.counter' | t: { n: step.index + 1, total: items().length } }}
          </p>
          <div
            class="track"
            role="progressbar"
            aria-valuemin="0"
            aria-valuemax="100"
            [attr.aria-valuenow]="progressPct()"
          >
            <div class="fill" [style.inline-size.%]="progressPct()"></div>
          </div>
          <p class="where small muted">
            {{ study.text(step.item.book.title) }} · {{ study.text(step.item.chapter.title) }}
          </p>
        </div>
        <lmt-quiz-card
          [component]="step.item.component"
          [bookId]="step.item.book.id"
          [topic]="study.topicOf(step.item.chapter)"
          (answeredChange)="onAnswer(step.index, $event)"
        />
        @if (answered()) {
          <div class="next">
            <button type="button" class="btn btn-primary" (click)="next()">
              {{ (isLast() ? 'runner.finish' : 'runner.next') | t }}
              <span class="dir-arrow">→</span>
            </button>
          </div>
        }
      }
    }
  `,
})
export class QuestionRunnerComponent {
  protected readonly study = inject(StudyService);
  private readonly document = inject(DOCUMENT);

  readonly items = input.required<readonly QuizItem[]>();
  /** The results of the run, when the learner leaves the last question. */
  readonly done = output<RunResult[]>();

  private readonly index = linkedSignal({ source: this.items, computation: () => 0 });
  protected readonly answered = linkedSignal({ source: this.items, computation: () => false });
  protected readonly finished = linkedSignal({ source: this.items, computation: () => false });
  protected readonly results = linkedSignal<readonly QuizItem[], readonly RunResult[]>({
    source: this.items,
    computation: () => [],
  });

  protected readonly current = computed(() => this.items()[this.index()]);
  /** The current question alone, keyed by its place, so each question gets a new card. */
  protected readonly steps = computed(() => {
    const item = this.current();
    return item ? [{ index: this.index(), item }] : [];
  });
  protected readonly isLast = computed(() => this.index() >= this.items().length - 1);
  private readonly progress = computed(() =>
    runProgress(this.index(), this.answered(), this.items().length),
  );
  protected readonly progressPct = computed(() => percent(this.progress(), 1));
  protected readonly correctCount = computed(
    () => this.results().filter((result) => result.correct).length,
  );
  protected readonly score = computed(() => runScore(this.results()));
  protected readonly byTopic = computed(() =>
    topicGroups(this.results(), (item) => this.study.text(item.chapter.title)),
  );
  protected readonly headingKey = computed(() => resultHeadingKey(this.score()));
  protected readonly ringLength = RING_LENGTH;
  protected readonly ringOffset = computed(() => RING_LENGTH * (1 - this.score() / 100));

  /** Only the first answer to a question counts for the run; later ones stay on the card. */
  protected onAnswer(index: number, answer: QuizAnswer): void {
    const item = this.items()[index];
    if (index !== this.index() || this.answered() || !item) return;
    this.answered.set(true);
    this.results.update((results) => [...results, { item, correct: answer.correct }]);
  }

  protected next(): void {
    if (!this.answered()) return;
    if (this.isLast()) {
      this.finished.set(true);
      this.done.emit([...this.results()]);
      return;
    }
    this.index.update((index) => index + 1);
    this.answered.set(false);
    this.document.querySelector('main')?.scrollTo?.({ top: 0, behavior: 'smooth' });
  }
}
