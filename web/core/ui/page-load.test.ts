import { ApplicationRef, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { deferred } from '../testing';
import { PageLoad, pageLoad } from './page-load';

/** Starts a load whose answers the test gives one by one, in any order. */
function start() {
  const answers: ReturnType<typeof deferred<string[]>>[] = [];
  const load = TestBed.runInInjectionContext(() =>
    pageLoad<string[]>([], () => {
      const answer = deferred<string[]>();
      answers.push(answer);
      return answer.promise;
    }),
  );
  const state = (page: PageLoad<string[]>) => [page.status(), page.value()];
  return { load, answers, state };
}

const settled = () => new Promise((resolve) => setTimeout(resolve));

describe('pageLoad', () => {
  it('loads at once, then shows the data; a failure keeps the last value', async () => {
    const { load, answers, state } = start();
    expect(state(load)).toEqual(['loading', []]);
    expect(load.loading()).toBe(true);

    answers[0].resolve(['a']);
    await settled();
    expect(state(load)).toEqual(['ready', ['a']]);

    void load.reload();
    expect(load.loading()).toBe(true);
    answers[1].reject(new Error('offline'));
    await settled();
    expect(state(load)).toEqual(['failed', ['a']]);
    expect(load.failed()).toBe(true);
  });

  it('drops the late answer of an earlier load', async () => {
    const { load, answers, state } = start();
    void load.reload();
    answers[1].resolve(['new']);
    await settled();
    answers[0].resolve(['old']);
    await settled();
    expect(state(load)).toEqual(['ready', ['new']]);
  });

  it('refreshes behind the shown data, and a failed refresh changes nothing', async () => {
    const { load, answers, state } = start();
    answers[0].resolve(['a']);
    await settled();

    void load.refresh();
    expect(state(load)).toEqual(['ready', ['a']]);
    answers[1].reject(new Error('offline'));
    await settled();
    expect(state(load)).toEqual(['ready', ['a']]);

    void load.refresh();
    answers[2].resolve(['a', 'b']);
    await settled();
    expect(state(load)).toEqual(['ready', ['a', 'b']]);
  });
});

interface Params {
  book: string;
  week: number;
}

/** A load that follows a book and a week; the test answers each fetch by hand. */
function startWithParams() {
  const book = signal('b1');
  const week = signal(1);
  const asked: Params[] = [];
  const answers: ReturnType<typeof deferred<string>>[] = [];
  const load = TestBed.runInInjectionContext(() =>
    pageLoad<string, Params>('', {
      params: () => ({ book: book(), week: week() }),
      fetch: (params) => {
        asked.push(params);
        const answer = deferred<string>();
        answers.push(answer);
        return answer.promise;
      },
    }),
  );
  const state = () => [load.status(), load.value()];
  return { book, week, asked, answers, load, state };
}

describe('pageLoad with parameters', () => {
  it('loads again when a parameter changes, and not when it is set to the same value', async () => {
    const { book, week, asked, answers, load, state } = startWithParams();
    TestBed.tick();
    expect(asked).toEqual([{ book: 'b1', week: 1 }]);
    answers[0].resolve('b1 w1');
    await settled();
    expect(state()).toEqual(['ready', 'b1 w1']);

    book.set('b1');
    TestBed.tick();
    expect(asked).toHaveLength(1);

    week.set(2);
    TestBed.tick();
    expect(asked).toEqual([
      { book: 'b1', week: 1 },
      { book: 'b1', week: 2 },
    ]);
    expect(load.loading()).toBe(true);
    answers[1].resolve('b1 w2');
    await settled();
    expect(state()).toEqual(['ready', 'b1 w2']);

    void load.reload();
    expect(asked[2]).toEqual({ book: 'b1', week: 2 });

    // A page that moves on and reloads at once asks once for the new parameters.
    week.set(3);
    void load.reload();
    TestBed.tick();
    expect(asked.slice(3)).toEqual([{ book: 'b1', week: 3 }]);
  });

  it('drops the answer for parameters that changed while it was on its way', async () => {
    const { book, answers, state } = startWithParams();
    TestBed.tick();
    book.set('b2');
    TestBed.tick();
    answers[1].resolve('b2 w1');
    await settled();
    answers[0].resolve('b1 w1');
    await settled();
    expect(state()).toEqual(['ready', 'b2 w1']);
  });

  it('fails for the parameters that failed, and recovers when they change', async () => {
    const { week, answers, load, state } = startWithParams();
    TestBed.tick();
    answers[0].reject(new Error('offline'));
    await settled();
    expect(state()).toEqual(['failed', '']);

    void load.refresh();
    answers[1].reject(new Error('offline'));
    await settled();
    expect(load.failed()).toBe(true);

    week.set(3);
    TestBed.tick();
    expect(load.loading()).toBe(true);
    answers[2].resolve('b1 w3');
    await settled();
    expect(state()).toEqual(['ready', 'b1 w3']);
  });

  it('keeps the application unstable until the first load has answered', async () => {
    const { answers } = startWithParams();
    let stable = false;
    void TestBed.inject(ApplicationRef)
      .whenStable()
      .then(() => (stable = true));
    TestBed.tick();
    await settled();
    expect(stable).toBe(false);
    answers[0].resolve('b1 w1');
    await settled();
    await settled();
    expect(stable).toBe(true);
  });
});
