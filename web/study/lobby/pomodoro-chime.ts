import { Injectable, inject } from '@angular/core';

import { TIMERS, WINDOW } from '../../core/browser-globals';

type AudioContextClass = new () => AudioContext;

/**
 * The focus timer's short tone through the Web Audio interface; silent where
 * the web view lacks it. Any audio error is ignored.
 */
@Injectable({ providedIn: 'root' })
export class PomodoroChime {
  private readonly win = inject(WINDOW);
  private readonly timers = inject(TIMERS);

  play(frequency: number): void {
    const Context = (this.win as unknown as { AudioContext?: AudioContextClass }).AudioContext;
    if (typeof Context !== 'function') return;
    try {
      const context = new Context();
      const start = context.currentTime;
      const oscillator = context.createOscillator();
      const gain = context.createGain();
      oscillator.frequency.value = frequency;
      gain.gain.setValueAtTime(0.001, start);
      gain.gain.exponentialRampToValueAtTime(0.08, start + 0.02);
      gain.gain.exponentialRampToValueAtTime(0.001, start + 0.4);
      oscillator.connect(gain);
      gain.connect(context.destination);
      oscillator.start(start);
      oscillator.stop(start + 0.4);
      this.timers.setTimeout(() => {
        context.close().catch(() => undefined);
      }, 600);
    } catch {
      // No sound then.
    }
  }
}
