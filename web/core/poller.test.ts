import { describe, expect, it, vi } from 'vitest';

import { Timers } from './browser-globals';
import { Poller } from './poller';

describe('Poller', () => {
  function fakeDocument(state: DocumentVisibilityState) {
    const target = new EventTarget() as Document & { visibilityState: DocumentVisibilityState };
    Object.defineProperty(target, 'visibilityState', { value: state, writable: true });
    return target;
  }
  function fakeTimers() {
    const intervals = new Map<number, () => void>();
    let next = 1;
    const timers: Timers = {
      setTimeout: () => 0,
      clearTimeout: () => undefined,
      setInterval: (callback) => {
        intervals.set(next, callback);
        return next++;
      },
      clearInterval: (handle) => intervals.delete(handle as number),
    };
    return { timers, fire: () => [...intervals.values()].forEach((f) => f()), intervals };
  }

  it('stops when the window is hidden and ticks again at once when it comes back', () => {
    const doc = fakeDocument('visible');
    const { timers, fire, intervals } = fakeTimers();
    const tick = vi.fn();
    const poller = new Poller(timers, doc, 5000, tick, { pauseWhileHidden: true });
    poller.start();
    fire();
    expect(tick).toHaveBeenCalledTimes(1);

    doc.visibilityState = 'hidden';
    doc.dispatchEvent(new Event('visibilitychange'));
    expect(intervals.size).toBe(0);
    fire();
    expect(tick).toHaveBeenCalledTimes(1);

    doc.visibilityState = 'visible';
    doc.dispatchEvent(new Event('visibilitychange'));
    expect(tick).toHaveBeenCalledTimes(2);
    expect(intervals.size).toBe(1);

    poller.stop();
    expect(intervals.size).toBe(0);
    doc.dispatchEvent(new Event('visibilitychange'));
    expect(intervals.size).toBe(0);
  });

  it('does not start in a hidden window', () => {
    const { timers, intervals } = fakeTimers();
    const poller = new Poller(timers, fakeDocument('hidden'), 5000, vi.fn(), {
      pauseWhileHidden: true,
    });
    poller.start();
    expect(intervals.size).toBe(0);
    expect(poller.active).toBe(false);
  });

  it('keeps ticking in a hidden window unless asked to pause', () => {
    const doc = fakeDocument('hidden');
    const { timers, fire, intervals } = fakeTimers();
    const tick = vi.fn();
    const poller = new Poller(timers, doc, 1000, tick);
    poller.start();
    poller.start();
    expect(intervals.size).toBe(1);
    fire();
    expect(tick).toHaveBeenCalledTimes(1);
    poller.stop();
    expect(poller.active).toBe(false);
  });
});
