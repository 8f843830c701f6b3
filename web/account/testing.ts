/** Shared fakes of the account feature's tests. Only test files import this module. */
import { Timers } from '../core/browser-globals';

/** Timers that run only when the test says so. */
export class ManualTimers implements Timers {
  private next = 1;
  readonly pending = new Map<number, { fn: () => void; ms: number }>();

  setTimeout(fn: () => void, ms: number) {
    this.pending.set(this.next, { fn, ms });
    return this.next++;
  }
  clearTimeout(handle: unknown) {
    this.pending.delete(handle as number);
  }
  setInterval(fn: () => void, ms: number) {
    return this.setTimeout(fn, ms);
  }
  clearInterval(handle: unknown) {
    this.clearTimeout(handle);
  }
  /** Runs every pending timer once (they are one-shot here). */
  fireAll(): void {
    for (const [id, timer] of [...this.pending]) {
      this.pending.delete(id);
      timer.fn();
    }
  }
}

/** Lets pending promise callbacks run. */
export const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
