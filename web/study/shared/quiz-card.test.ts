import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { AuthService } from '../../core/auth.service';
import { CLOCK } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { deferred, fakeFetch, jsonResponse, textResponse, browserFakes } from '../../core/testing';
import { Component } from './book';
import { GamificationService } from './gamification.service';
import { QuizAnswer, QuizCardComponent } from './quiz-card';
import { TutorService } from './tutor.service';

const question: Component = {
  id: 'q1',
  kind: 'quiz-mcq',
  payload: {
    stem: 'Which gas do plants take in?',
    options: [
      { text: 'Oxygen', rationale: 'Plants give oxygen off.' },
      { text: 'Carbon dioxide', correct: true },
    ],
    explanation: 'Leaves take in carbon dioxide.',
  },
};

/** The backend's game state in an answer's reply. */
const serverGame = (xp: number, totalCorrect: number) => ({
  xp,
  level: 1,
  streak_days: 1,
  last_active_day: '2026-03-01',
  today_xp: xp,
  total_correct: totalCorrect,
  total_wrong: 0,
  perfect_units: 0,
});

function render(initialChoice: number | null = null, preview = false) {
  const saves: ReturnType<typeof deferred<Response>>[] = [];
  const { fetch, calls } = fakeFetch(() => {
    const save = deferred<Response>();
    saves.push(save);
    return save.promise;
  });
  const explain = vi.fn();
  TestBed.configureTestingModule({
    providers: [
      ...browserFakes(fetch),
      { provide: CLOCK, useValue: () => new Date(2026, 2, 1, 12).getTime() },
      {
        provide: AuthService,
        useValue: { user: signal({ id: 'u1' }), backendBacked: signal(false) },
      },
      { provide: TutorService, useValue: { explain } },
      {
        provide: I18nService,
        useValue: {
          lang: () => 'en',
          pick: (field: unknown) =>
            typeof field === 'string' ? field : (field as Record<string, string>)['en'],
          t: (key: string) => key,
        },
      },
    ],
  });
  const fixture = TestBed.createComponent(QuizCardComponent);
  fixture.componentRef.setInput('component', question);
  fixture.componentRef.setInput('bookId', 'b1');
  fixture.componentRef.setInput('topic', 'Plants');
  fixture.componentRef.setInput('initialChoice', initialChoice);
  fixture.componentRef.setInput('preview', preview);
  const events: QuizAnswer[] = [];
  fixture.componentInstance.answeredChange.subscribe((event) => events.push(event));
  fixture.detectChanges();
  const host = fixture.nativeElement as HTMLElement;
  const view = () => {
    fixture.detectChanges();
    return host;
  };
  const options = () => Array.from(host.querySelectorAll<HTMLButtonElement>('[role=radio]'));
  const button = (label: string) =>
    Array.from(host.querySelectorAll<HTMLButtonElement>('.actions button')).find((b) =>
      b.textContent?.includes(label),
    );
  /** Lets the pending save's rejection reach the card. */
  const settle = async () => {
    await fixture.whenStable();
    await new Promise((resolve) => setTimeout(resolve));
  };
  return {
    view,
    options,
    button,
    settle,
    events,
    saves,
    calls,
    explain,
    game: TestBed.inject(GamificationService),
  };
}

describe('QuizCardComponent', () => {
  it('grades and announces at once, and shows the game state the backend kept', async () => {
    const { view, options, settle, events, calls, saves, game } = render();
    options()[1].click();
    expect(events).toEqual([{ componentId: 'q1', correct: true, chosen: 1 }]);
    expect(view().textContent).toContain('quiz.correct');
    expect(options().every((option) => option.disabled)).toBe(true);
    expect(options()[1].getAttribute('aria-checked')).toBe('true');
    expect(saves).toHaveLength(1);
    expect(JSON.parse(calls[0].body ?? '')).toEqual({
      book_id: 'b1',
      component_id: 'q1',
      correct: true,
      chosen: { index: 1 },
      topic: 'Plants',
      attempt_id: '00000000-0000-4000-8000-000000000000',
      utc_offset: 0 - new Date(2026, 2, 1, 12).getTimezoneOffset(),
    });
    // A second click on an answered card counts nothing.
    options()[0].click();
    expect(events).toHaveLength(1);
    expect(game.xp()).toBe(0);
    saves[0].resolve(jsonResponse(201, { correct: true, xp: 10, game: serverGame(110, 4) }));
    await settle();
    expect(game.xp()).toBe(110);
    expect(game.state().totalCorrect).toBe(4);
  });

  it('in a preview grades the choice but saves nothing and offers no tutor', async () => {
    const { view, options, button, settle, events, calls, game } = render(null, true);
    options()[0].click();
    await settle();
    expect(events).toEqual([{ componentId: 'q1', correct: false, chosen: 0 }]);
    expect(view().textContent).toContain('quiz.wrong');
    expect(calls).toHaveLength(0);
    expect(game.xp()).toBe(0);
    expect(button('quiz.askTutor')).toBeUndefined();
    button('quiz.retry')?.click();
    view();
    options()[1].click();
    expect(view().textContent).toContain('quiz.correct');
    expect(calls).toHaveLength(0);
  });

  it.each([
    ['the reply’s figures alone', { correct: true, xp: 10, perfect_unit: true }, 0],
    ['an answer that earned nothing', { correct: true, xp: 0, game: serverGame(30, 3) }, 30],
  ])('adds no XP of its own: %s', async (_, reply, xp) => {
    const { options, settle, saves, game } = render();
    options()[1].click();
    saves[0].resolve(jsonResponse(201, reply));
    await settle();
    expect(game.xp()).toBe(xp);
  });

  it('keeps a wrong answer when its save fails, and "Try again" records a new one', async () => {
    const { view, options, button, settle, events, saves, game } = render();
    options()[0].click();
    saves[0].resolve(textResponse(503, 'down'));
    await settle();
    const card = view();
    expect(card.textContent).toContain('quiz.wrong');
    expect(card.textContent).toContain('quiz.saveFailed');
    expect(card.querySelector('.feedback')?.textContent).toBe(
      'Plants give oxygen off.\n\nLeaves take in carbon dioxide.',
    );
    expect(options().map((option) => option.className)).toEqual(['option wrong', 'option right']);
    button('quiz.retry')?.click();
    expect(view().textContent).not.toContain('quiz.saveFailed');
    expect(options().some((option) => option.disabled)).toBe(false);
    options()[1].click();
    expect(events.map((event) => event.correct)).toEqual([false, true]);
    saves[1].resolve(jsonResponse(201, { correct: true, xp: 10, game: serverGame(10, 1) }));
    await settle();
    // The failed save earned nothing; the stored one brought the backend's state.
    expect(game.xp()).toBe(10);
    expect(saves).toHaveLength(2);
  });

  it('does not report a stale failed save under a card answered again', async () => {
    const { view, options, button, settle, saves } = render();
    options()[0].click();
    view();
    button('quiz.retry')?.click();
    view();
    options()[1].click();
    expect(saves).toHaveLength(2);
    saves[0].resolve(textResponse(503, 'down'));
    await settle();
    expect(view().textContent).not.toContain('quiz.saveFailed');
  });

  it.each([
    [1, 'quiz.whyRight', false],
    [0, 'quiz.askTutor', true],
  ])(
    'opened with stored choice %i shows the answer at once (%s, retry %s)',
    (stored, action, retry) => {
      const { view, button, explain, saves } = render(stored);
      expect(view().querySelector('.status')).not.toBeNull();
      expect(Boolean(button('quiz.retry'))).toBe(retry);
      button(action)?.click();
      expect(explain).toHaveBeenCalledWith(expect.objectContaining({ id: 'q1' }), stored);
      expect(saves).toHaveLength(0);
    },
  );

  it('renders nothing for a component without choices', () => {
    const { view } = render();
    const fixture = TestBed.createComponent(QuizCardComponent);
    fixture.componentRef.setInput('component', { id: 'x', kind: 'quiz-mcq', payload: {} });
    fixture.componentRef.setInput('bookId', 'b1');
    fixture.detectChanges();
    expect((fixture.nativeElement as HTMLElement).textContent?.trim()).toBe('');
    expect(view().querySelector('[data-testid=quiz-card]')).not.toBeNull();
  });
});
