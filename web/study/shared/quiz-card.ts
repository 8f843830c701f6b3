import {
  ChangeDetectionStrategy,
  Component,
  computed,
  inject,
  input,
  output,
  signal,
} from '@angular/core';

import { TranslatePipe } from '../../core/t.pipe';
import { Component as BookComponent } from './book';
import { GamificationService } from './gamification.service';
import { feedbackText, optionMark, validChoice } from './quiz-rules';
import { SrcDirective } from '../../core/ui/src.directive';
import { StudyService } from './study.service';
import { LETTERS } from './tutor-rules';
import { TutorService } from './tutor.service';
import { ErrorLineComponent } from '../../core/forms/error-line';

/** What the card tells its page after each choice. */
export interface QuizAnswer {
  componentId: string;
  correct: boolean;
  /** The index of the chosen option, for the page to show again when the card comes back. */
  chosen: number;
}

/** Numbers the cards, for ids that tie each question to its options. */
let cardCount = 0;

/**
 * One question. A choice is graded here at once and announced; the answer is
 * saved on the backend in the background, which grades it again and says
 * what XP it earns (none for a question answered right before) and whether
 * it finished a chapter without a mistake. A failed save earns nothing and
 * only adds a line under the card.
 */
@Component({
  selector: 'lmt-quiz-card',
  imports: [ErrorLineComponent, TranslatePipe, SrcDirective],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    .quiz {
      display: grid;
      gap: var(--space-3);
      margin-block: var(--space-4);
    }
    .eyebrow,
    .intro,
    .stem {
      margin: 0;
    }
    .stem {
      font-size: var(--fs-lg);
      font-weight: 600;
    }
    audio {
      inline-size: 100%;
    }
    .options {
      display: grid;
      gap: var(--space-2);
    }
    .option {
      display: flex;
      align-items: center;
      gap: var(--space-3);
      inline-size: 100%;
      padding: var(--space-2) var(--space-3);
      border: 1px solid var(--rule-soft);
      border-radius: var(--r-md);
      background: var(--card);
      color: var(--ink);
      font: inherit;
      text-align: start;
      cursor: pointer;
      transition:
        border-color 0.15s ease,
        background-color 0.15s ease;
    }
    .option:hover:not(:disabled) {
      border-color: var(--accent);
      background: var(--paper-2);
    }
    .option:disabled {
      cursor: default;
    }
    .letter {
      display: inline-grid;
      flex: none;
      place-items: center;
      inline-size: 1.75rem;
      block-size: 1.75rem;
      border: 1px solid var(--rule-soft);
      border-radius: 50%;
      font-size: var(--fs-sm);
      font-weight: 600;
    }
    .text {
      flex: 1;
    }
    .option.right {
      border-color: var(--ok);
      color: var(--ok);
    }
    .option.right .letter {
      border-color: var(--ok);
      background: var(--ok);
      color: var(--paper);
    }
    .option.wrong {
      border-color: var(--bad);
      color: var(--bad);
    }
    .option.wrong .letter {
      border-color: var(--bad);
      background: var(--bad);
      color: var(--paper);
    }
    .option.dim {
      opacity: 0.55;
    }
    .status {
      display: grid;
      gap: var(--space-2);
      padding: var(--space-3) var(--space-4);
      border: 1px solid var(--ok);
      border-inline-start-width: 4px;
      border-radius: var(--r-md);
      background: var(--paper-2);
    }
    .status.bad {
      border-color: var(--bad);
    }
    .verdict {
      color: var(--ok);
    }
    .status.bad .verdict {
      color: var(--bad);
    }
    .feedback {
      margin: 0;
      white-space: pre-line;
    }
    .actions {
      display: flex;
      flex-wrap: wrap;
      gap: var(--space-2);
    }
  `,
  template: `
    @if (q(); as quiz) {
      <section class="card quiz" data-testid="quiz-card">
        <p class="eyebrow">
          {{ (component().kind === 'quiz-listening' ? 'quiz.listening' : 'quiz.question') | t }}
        </p>
        @if (quiz.intro) {
          <p class="intro" dir="auto">{{ quiz.intro }}</p>
        }
        @if (quiz.audio) {
          <audio controls preload="metadata" [lmtSrc]="quiz.audio"></audio>
        }
        <p class="stem" dir="auto" [id]="stemId">{{ quiz.stem }}</p>
        <div class="options" role="radiogroup" [attr.aria-labelledby]="stemId">
          @for (choice of quiz.choices; track $index) {
            @let mark = marks()[$index];
            <button
              type="button"
              role="radio"
              class="option"
              [class.right]="mark === 'right'"
              [class.wrong]="mark === 'wrong'"
              [class.dim]="mark === 'dim'"
              [attr.aria-checked]="chosen() === $index"
              [disabled]="answered()"
              (click)="choose($index)"
            >
              <span class="letter" aria-hidden="true">{{ letters.charAt($index) }}</span>
              <span class="text" dir="auto">{{ choice.text }}</span>
              @if (mark === 'right') {
                <span aria-hidden="true">✓</span>
              } @else if (mark === 'wrong') {
                <span aria-hidden="true">✗</span>
              }
            </button>
          }
        </div>
        @if (answered()) {
          <div class="status" [class.bad]="!isCorrect()" role="status">
            <strong class="verdict">{{ (isCorrect() ? 'quiz.correct' : 'quiz.wrong') | t }}</strong>
            @if (feedback()) {
              <p class="feedback" dir="auto">{{ feedback() }}</p>
            }
            <div class="actions">
              @if (!preview()) {
                <button type="button" class="btn btn-sm" (click)="explain()">
                  💬 {{ (isCorrect() ? 'quiz.whyRight' : 'quiz.askTutor') | t }}
                </button>
              }
              @if (!isCorrect()) {
                <button type="button" class="btn btn-sm btn-ghost" (click)="retry()">
                  ↻ {{ 'quiz.retry' | t }}
                </button>
              }
            </div>
          </div>
        }
        @if (saveFailed()) {
          <lmt-error-line error="quiz.saveFailed" compact />
        }
      </section>
    }
  `,
})
export class QuizCardComponent {
  private readonly study = inject(StudyService);
  private readonly game = inject(GamificationService);
  private readonly tutor = inject(TutorService);

  readonly component = input.required<BookComponent>();
  readonly bookId = input.required<string>();
  readonly topic = input<string>();
  /** A choice stored earlier, shown until the learner chooses again. */
  readonly initialChoice = input<number | null>(null);
  /** A publisher's preview: the choice is graded here only; nothing is saved, no XP, no tutor. */
  readonly preview = input(false);

  readonly answeredChange = output<QuizAnswer>();

  protected readonly letters = LETTERS;
  protected readonly stemId = `lmt-quiz-stem-${++cardCount}`;

  /** Undefined until the learner acts (the stored choice shows), null after "Try again". */
  private readonly picked = signal<number | null | undefined>(undefined);
  protected readonly saveFailed = signal(false);
  /** Counts the answers given on this card, so that only the latest save may report. */
  private answerCount = 0;

  protected readonly q = computed(() => this.study.quiz(this.component()));
  protected readonly chosen = computed(() => {
    const quiz = this.q();
    const choice = this.picked() === undefined ? this.initialChoice() : this.picked();
    return quiz ? validChoice(quiz, choice) : null;
  });
  protected readonly answered = computed(() => this.chosen() !== null);
  protected readonly isCorrect = computed(() => {
    const chosen = this.chosen();
    return chosen !== null && this.q()?.choices[chosen]?.correct === true;
  });
  protected readonly feedback = computed(() => {
    const quiz = this.q();
    return quiz ? feedbackText(quiz, this.chosen()) : '';
  });
  protected readonly marks = computed(() => {
    const quiz = this.q();
    const chosen = this.chosen();
    return quiz ? quiz.choices.map((_, index) => optionMark(quiz, index, chosen)) : [];
  });

  protected choose(index: number): void {
    const quiz = this.q();
    if (!quiz || this.answered() || validChoice(quiz, index) === null) return;
    this.picked.set(index);
    const correct = quiz.choices[index].correct;
    const componentId = this.component().id;
    this.answeredChange.emit({ componentId, correct, chosen: index });
    this.saveFailed.set(false);
    if (this.preview()) return;
    const answer = ++this.answerCount;
    this.study.record(this.bookId(), componentId, correct, index, this.topic()).then(
      (result) => {
        if (result.game) this.game.accept(result.game);
      },
      () => {
        // A save that fails after the learner has moved on to a new answer says nothing.
        if (answer === this.answerCount && this.answered()) this.saveFailed.set(true);
      },
    );
  }

  protected retry(): void {
    this.picked.set(null);
    this.saveFailed.set(false);
  }

  protected explain(): void {
    const quiz = this.q();
    if (quiz) void this.tutor.explain(quiz, this.chosen());
  }
}
