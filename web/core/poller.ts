import { DOCUMENT, DestroyRef, inject } from '@angular/core';

import { TIMERS, Timers } from './browser-globals';

export interface PollOptions {
  /**
   * Hiding the window stops the timer; showing it again ticks at once and
   * restarts it, so a background window asks the server for nothing.
   */
  pauseWhileHidden?: boolean;
}

/**
 * Calls `tick` every `ms` milliseconds between `start()` and `stop()`;
 * starting a running poller changes nothing.
 */
export class Poller {
  private handle: unknown = null;
  private running = false;
  private readonly onVisibility = () => this.sync(true);

  constructor(
    private readonly timers: Timers,
    private readonly doc: Document,
    private readonly ms: number,
    private readonly tick: () => void,
    private readonly options: PollOptions = {},
  ) {}

  start(): void {
    if (this.running) return;
    this.running = true;
    if (this.options.pauseWhileHidden) {
      this.doc.addEventListener('visibilitychange', this.onVisibility);
    }
    this.sync(false);
  }

  stop(): void {
    this.running = false;
    this.doc.removeEventListener('visibilitychange', this.onVisibility);
    this.clear();
  }

  /** Whether the timer runs right now. */
  get active(): boolean {
    return this.handle !== null;
  }

  private sync(tickNow: boolean): void {
    if (!this.running) return;
    if (this.options.pauseWhileHidden && this.doc.visibilityState === 'hidden') {
      this.clear();
      return;
    }
    if (this.handle !== null) return;
    if (tickNow) this.tick();
    this.handle = this.timers.setInterval(() => this.tick(), this.ms);
  }

  private clear(): void {
    if (this.handle === null) return;
    this.timers.clearInterval(this.handle);
    this.handle = null;
  }
}

/**
 * A poller of the injection context it is made in (a component, a service),
 * stopped when that is destroyed. It does not start by itself.
 */
export function poller(ms: number, tick: () => void, options: PollOptions = {}): Poller {
  const made = new Poller(inject(TIMERS), inject(DOCUMENT), ms, tick, options);
  inject(DestroyRef).onDestroy(() => made.stop());
  return made;
}
