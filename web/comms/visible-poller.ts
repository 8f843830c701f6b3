import { Timers } from '../core/browser-globals';

/**
 * Calls `tick` every `ms` milliseconds while the document is visible. Hiding
 * the window stops the timer; showing it again ticks at once and restarts it,
 * so a background window asks the server for nothing.
 */
export class VisiblePoller {
  private handle: unknown = null;
  private running = false;
  private readonly onVisibility = () => this.sync(true);

  constructor(
    private readonly timers: Timers,
    private readonly doc: Document,
    private readonly ms: number,
    private readonly tick: () => void,
  ) {}

  start(): void {
    if (this.running) return;
    this.running = true;
    this.doc.addEventListener('visibilitychange', this.onVisibility);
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
    if (this.doc.visibilityState === 'hidden') {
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
