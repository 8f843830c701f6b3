import {
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  computed,
  inject,
  signal,
} from '@angular/core';

import { TIMERS } from '../../core/browser-globals';
import { TranslatePipe } from '../../core/t.pipe';
import { PomodoroChime } from './pomodoro-chime';
import {
  BREAK_SECONDS,
  FOCUS_SECONDS,
  IDLE,
  PomodoroState,
  chimeFrequency,
  clockText,
  nextPhase,
  startFocus,
  tick,
} from './pomodoro-rules';

/** A focus timer: 25 minutes of focus and 5 of break, with a chime between phases. */
@Component({
  selector: 'lmt-pomodoro',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    .pomodoro {
      display: grid;
      gap: var(--space-2);
      padding: var(--space-4);
      border: 1px solid var(--rule-soft);
      border-inline-start: 4px solid var(--rule);
      border-radius: var(--r-lg);
      background: var(--card);
    }
    .pomodoro.focus {
      border-inline-start-color: var(--accent);
    }
    .pomodoro.break {
      border-inline-start-color: var(--ok);
    }
    h3,
    p {
      margin: 0;
    }
    .rhythm,
    .line {
      color: var(--mute);
      font-size: var(--fs-sm);
    }
    .clock {
      font-family: var(--font-mono);
      font-size: var(--fs-3xl);
      font-variant-numeric: tabular-nums;
    }
    .buttons {
      display: flex;
      flex-wrap: wrap;
      gap: var(--space-2);
    }
  `,
  template: `
    <section
      class="pomodoro"
      data-testid="pomodoro"
      [class.focus]="state().phase === 'focus'"
      [class.break]="state().phase === 'break'"
    >
      <h3>{{ 'pomodoro.title' | t }}</h3>
      <p class="rhythm">{{ 'pomodoro.rhythm' | t: { focus: focusMinutes, rest: breakMinutes } }}</p>
      <p class="clock" role="timer" aria-live="off" data-testid="pomodoro-clock">{{ clock() }}</p>
      <p class="line">
        @switch (state().phase) {
          @case ('focus') {
            {{ 'pomodoro.focus' | t: { n: state().cycles } }}
          }
          @case ('break') {
            {{ 'pomodoro.break' | t }}
          }
          @default {
            {{ 'pomodoro.idle' | t }}
          }
        }
      </p>
      <div class="buttons">
        @if (state().phase === 'idle') {
          <button type="button" class="btn btn-primary" (click)="start()">
            {{ 'action.start' | t }}
          </button>
        } @else {
          <button type="button" class="btn" data-testid="pomodoro-skip" (click)="skip()">
            {{ (state().phase === 'focus' ? 'pomodoro.skipToBreak' : 'pomodoro.skipBreak') | t }}
          </button>
          <button type="button" class="btn" (click)="stop()">{{ 'pomodoro.stop' | t }}</button>
        }
      </div>
    </section>
  `,
})
export class PomodoroComponent {
  private readonly timers = inject(TIMERS);
  private readonly chime = inject(PomodoroChime);

  protected readonly state = signal<PomodoroState>({ ...IDLE });
  private handle: unknown = null;

  protected readonly clock = computed(() => clockText(this.state().remaining));
  protected readonly focusMinutes = FOCUS_SECONDS / 60;
  protected readonly breakMinutes = BREAK_SECONDS / 60;

  constructor() {
    inject(DestroyRef).onDestroy(() => this.clearTick());
  }

  protected start(): void {
    if (this.state().phase !== 'idle') return;
    this.state.set(startFocus(this.state()));
    this.clearTick();
    this.handle = this.timers.setInterval(() => this.onTick(), 1000);
  }

  protected skip(): void {
    if (this.state().phase === 'idle') return;
    this.state.set(nextPhase(this.state()));
  }

  protected stop(): void {
    this.clearTick();
    this.state.set({ ...IDLE });
  }

  private onTick(): void {
    const { state, ended } = tick(this.state());
    if (ended !== null) this.chime.play(chimeFrequency(ended));
    this.state.set(state);
  }

  private clearTick(): void {
    if (this.handle !== null) this.timers.clearInterval(this.handle);
    this.handle = null;
  }
}
