import {
  DestroyRef,
  PendingTasks,
  Signal,
  WritableSignal,
  computed,
  effect,
  inject,
  signal,
  untracked,
} from '@angular/core';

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

/** A load that follows what it depends on, such as the address or a selection. */
export interface ParamLoad<T, P> {
  /** Read in a reactive context: the page loads again whenever the answer changes. */
  params: () => P;
  fetch: (params: P) => Promise<T>;
}

/**
 * Parameters count as the same when they are identical, or plain objects or
 * arrays with identical entries: `params` may build a new object on every read.
 */
function sameParams(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  const keys = Object.keys(a);
  if (Array.isArray(a) !== Array.isArray(b) || keys.length !== Object.keys(b).length) return false;
  const left = a as Record<string, unknown>;
  const right = b as Record<string, unknown>;
  return keys.every((key) => key in right && Object.is(left[key], right[key]));
}

/**
 * Keeps a page's data with its loading / ready / failed state. Call it in a
 * field initialiser: it injects `PendingTasks`, so that a test's
 * `whenStable()` waits for the load. A rejected `fetch` means failed; a
 * fetch that would rather show a default resolves to it instead.
 *
 * With a bare `fetch` the load starts at once. With `{ params, fetch }` it
 * starts once the component's inputs are set and runs again whenever
 * `params` changes; the answer of a load that a newer one overtook is
 * dropped, whatever order the answers come in.
 */
export function pageLoad<T>(initial: T, fetch: () => Promise<T>): PageLoad<T>;
export function pageLoad<T, P>(initial: T, load: ParamLoad<T, P>): PageLoad<T>;
export function pageLoad<T, P>(
  initial: T,
  source: (() => Promise<T>) | ParamLoad<T, P>,
): PageLoad<T> {
  const pending = inject(PendingTasks);
  const status = signal<LoadStatus>('loading');
  const value = signal(initial);
  let latest = 0;

  const run = (fetch: () => Promise<T>, quiet: boolean): Promise<void> => {
    const mine = ++latest;
    if (!quiet) status.set('loading');
    const done = pending.add();
    let answer: Promise<T>;
    try {
      answer = fetch();
    } catch (error) {
      answer = Promise.reject(error);
    }
    return answer
      .then(
        (loaded) => {
          if (mine !== latest) return;
          value.set(loaded);
          status.set('ready');
        },
        () => {
          if (mine === latest && !quiet) status.set('failed');
        },
      )
      .finally(done);
  };

  let load: (quiet: boolean) => Promise<void>;
  if (typeof source === 'function') {
    load = (quiet) => run(source, quiet);
    void load(false);
  } else {
    const params = computed(source.params, { equal: sameParams });
    let asked: { params: P } | null = null;
    load = (quiet) => {
      const current = untracked(params);
      asked = { params: current };
      return run(() => source.fetch(current), quiet);
    };
    // Until the first run of the effect nothing has started; the task keeps a test waiting.
    let starting: (() => void) | null = pending.add();
    const started = () => {
      starting?.();
      starting = null;
    };
    inject(DestroyRef).onDestroy(started);
    effect(() => {
      const current = params();
      // A reload the page started for these very parameters is not repeated.
      if (!asked || !sameParams(asked.params, current)) untracked(() => void load(false));
      started();
    });
  }

  return {
    refresh: () => load(true),
    status: status.asReadonly(),
    loading: computed(() => status() === 'loading'),
    failed: computed(() => status() === 'failed'),
    value,
    reload: () => load(false),
  };
}
