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
