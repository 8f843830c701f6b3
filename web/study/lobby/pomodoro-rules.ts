/** The focus timer's phases: 25 minutes of focus, 5 of break, round after round. */

export type PomodoroPhase = 'idle' | 'focus' | 'break';

export interface PomodoroState {
  phase: PomodoroPhase;
  /** Seconds left in the phase. */
  remaining: number;
  /** Focus rounds begun. */
  cycles: number;
}

export const FOCUS_SECONDS = 25 * 60;
export const BREAK_SECONDS = 5 * 60;

export const IDLE: Readonly<PomodoroState> = { phase: 'idle', remaining: FOCUS_SECONDS, cycles: 0 };

export function startFocus(state: PomodoroState): PomodoroState {
  return { phase: 'focus', remaining: FOCUS_SECONDS, cycles: state.cycles + 1 };
}

/** The phase after the current one; from idle, the first focus round. */
export function nextPhase(state: PomodoroState): PomodoroState {
  if (state.phase === 'focus') return { ...state, phase: 'break', remaining: BREAK_SECONDS };
  return startFocus(state);
}

export interface Tick {
  state: PomodoroState;
  /** The phase that just ended (the chime tells which), or null. */
  ended: PomodoroPhase | null;
}

/** One second passes. */
export function tick(state: PomodoroState): Tick {
  const remaining = state.remaining - 1;
  if (remaining > 0) return { state: { ...state, remaining }, ended: null };
  return { state: nextPhase(state), ended: state.phase };
}

/** MM:SS, both zero-padded. */
export function clockText(seconds: number): string {
  const safe = Math.max(0, Math.floor(seconds));
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${pad(Math.floor(safe / 60))}:${pad(safe % 60)}`;
}

/** The chime's pitch in Hz for the end of a phase. */
export function chimeFrequency(ended: PomodoroPhase): number {
  return ended === 'focus' ? 660 : 440;
}
