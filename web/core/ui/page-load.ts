import { PendingTasks, Signal, WritableSignal, computed, inject, signal } from '@angular/core';

export type LoadStatus = 'loading' | 'ready' | 'failed';

/** A page's data with the state of its load; `value` stays writable for local edits. */
export interface PageLoad<T> {
  readonly status: Signal<LoadStatus>;
  readonly loading: Signal<boolean>;
  readonly failed: Signal<boolean>;
  /** The last loaded value, `initial` until the first load succeeds. */
  readonly value: WritableSignal<T>;
  /** Loads again from the loading state; a late answer of an earlier load is dropped. */
  reload(): Promise<void>;
  /** Loads again behind what is shown: no loading state, and a failure keeps the value. */
  refresh(): Promise<void>;
}

/**
 * Starts loading a page's data at once and keeps its loading / ready / failed
 * state. Call it in a field initialiser (it injects `PendingTasks`, so that
 * a test's `whenStable()` waits for the load). A rejected `fetch` means
 * failed; a fetch that would rather show a default resolves to it instead.
 */
export function pageLoad<T>(initial: T, fetch: () => Promise<T>): PageLoad<T> {
  const pending = inject(PendingTasks);
  const status = signal<LoadStatus>('loading');
  const value = signal(initial);
  let latest = 0;

  const load = (quiet: boolean): Promise<void> => {
    const run = ++latest;
    if (!quiet) status.set('loading');
    const done = pending.add();
    return fetch()
      .then(
        (loaded) => {
          if (run !== latest) return;
          value.set(loaded);
          status.set('ready');
        },
        () => {
          if (run === latest && !quiet) status.set('failed');
        },
      )
      .finally(done);
  };
  const reload = () => load(false);

  void reload();
  return {
    refresh: () => load(true),
    status: status.asReadonly(),
    loading: computed(() => status() === 'loading'),
    failed: computed(() => status() === 'failed'),
    value,
    reload,
  };
}
