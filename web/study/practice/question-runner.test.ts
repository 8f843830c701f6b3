import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { AuthService } from '../../core/auth.service';
import { CLOCK } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { fakeFetch, fakeI18n, jsonResponse, browserFakes } from '../../core/testing';
import { Book, Chapter, Component as BookComponent, QuizItem } from '../shared/book';
import { QuestionRunnerComponent } from './question-runner';
import { RunResult } from './runner-rules';
import { TutorService } from '../shared/tutor.service';

const question = (id: string): BookComponent => ({
  id,
  kind: 'quiz-mcq',
  payload: {
    stem: `Question ${id}`,
    options: [{ text: 'Wrong' }, { text: 'Right', correct: true }],
  },
});
const chapter = (id: string, en: string): Chapter => ({
  id,
  order: 1,
  title: { en, tr: `${en} (tr)` },
  pages: [],
});
const book: Book = { id: 'b1', title: 'Biology', chapters: [] };
const cells = chapter('c1', 'Cells');
const plants = chapter('c2', 'Plants');
const item = (id: string, chap: Chapter): QuizItem => ({
  book,
  chapter: chap,
  page: { id: 'p1', order: 1, components: [] },
  component: question(id),
});

@Component({
  imports: [QuestionRunnerComponent],
  template: `
    <lmt-question-runner [items]="items" (done)="results.set($event)">
      <button type="button" class="again">again</button>
    </lmt-question-runner>
  `,
})
class HostPage {
  readonly items = [item('q1', cells), item('q2', plants), item('q3', plants)];
  readonly results = signal<RunResult[] | null>(null);
}

function render() {
  const { fetch, calls } = fakeFetch(() => jsonResponse(201, {}));
  TestBed.configureTestingModule({
    providers: [
      ...browserFakes(fetch),
      { provide: CLOCK, useValue: () => new Date(2026, 2, 1, 12).getTime() },
      {
        provide: AuthService,
        useValue: { user: signal({ id: 'u1' }), backendBacked: signal(false) },
      },
      { provide: TutorService, useValue: { explain: vi.fn() } },
      { provide: I18nService, useValue: fakeI18n() },
    ],
  });
  const fixture = TestBed.createComponent(HostPage);
  const host = fixture.nativeElement as HTMLElement;
  const view = () => {
    fixture.detectChanges();
    return host;
  };
  const click = (selector: string, text = '') => {
    const found = Array.from(view().querySelectorAll<HTMLButtonElement>(selector)).find((el) =>
      el.textContent?.includes(text),
    );
    if (!found) throw new Error(`no ${selector} ${text}`);
    found.click();
    view();
  };
  return { fixture, view, click, calls, page: fixture.componentInstance };
}

describe('QuestionRunnerComponent', () => {
  it('keeps each question’s first outcome and ends with the score and chapter groups', () => {
    const { view, click, calls, page } = render();
    expect(view().textContent).toContain('runner.counter {"n":1,"total":3}');
    expect(view().textContent).toContain('Biology · Cells');
    expect(view().querySelector('.next')).toBeNull();

    // Wrong, then right after "Try again": the card records both, the run keeps the first.
    click('[role=radio]', 'Wrong');
    click('.actions button', 'quiz.retry');
    click('[role=radio]', 'Right');
    expect(calls).toHaveLength(2);
    click('.next button', 'runner.next');

    expect(view().textContent).toContain('Question q2');
    expect(view().querySelector('[role=radio][aria-checked=true]')).toBeNull();
    click('[role=radio]', 'Right');
    click('.next button', 'runner.next');
    click('[role=radio]', 'Right');
    click('.next button', 'runner.finish');

    expect(page.results()?.map((r) => [r.item.component.id, r.correct])).toEqual([
      ['q1', false],
      ['q2', true],
      ['q3', true],
    ]);
    const summary = view().querySelector('[data-testid=runner-summary]');
    expect(summary?.textContent).toContain('67%');
    expect(summary?.textContent).toContain('runner.good');
    expect(summary?.textContent).toContain('runner.result {"correct":2,"total":3}');
    expect(
      Array.from(summary?.querySelectorAll('.groups li') ?? [], (li) => li.textContent),
    ).toEqual(['Cells0/1', 'Plants2/2']);
    expect(summary?.querySelector('button.again')).not.toBeNull();
  });
});
