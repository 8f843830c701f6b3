/**
 * The harness of the practice pages' unit tests: stand-ins for the question
 * runner and the tutor panel, and a page rendered with them. Only test files
 * import this module.
 */
import { Component, Type, input, output } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { QuizItem } from '../shared/book';
import { TutorPanelStub } from '../shared/testing';
import { TutorPanelComponent } from '../shared/tutor-panel';
import { QuestionRunnerComponent } from './question-runner';
import { RunResult } from './runner-rules';

/** Lists the run's question ids (`.run-item`); `.finish` ends it unanswered, `.all-right` all right. */
@Component({
  selector: 'lmt-question-runner',
  template: `@for (item of items(); track item.component.id) {
      <i class="run-item">{{ item.component.id }}</i>
    }
    <button type="button" class="finish" (click)="done.emit([])">finish</button>
    <button type="button" class="all-right" (click)="allRight()">all right</button>
    <ng-content />`,
})
export class RunnerStub {
  readonly items = input.required<readonly QuizItem[]>();
  readonly done = output<RunResult[]>();
  allRight() {
    this.done.emit(this.items().map((item) => ({ item, correct: true })));
  }
}

/**
 * Renders a practice page with the stand-ins, after the test bed's providers
 * are configured. `settle` lets pending promises run (three turns, enough for
 * a load and the books it waits for) and then updates the view; it does not
 * wait for the app to be stable, so a test can hold a request open.
 */
export function renderPracticePage<T>(page: Type<T>) {
  TestBed.overrideComponent(page, {
    remove: { imports: [QuestionRunnerComponent, TutorPanelComponent] },
    add: { imports: [RunnerStub, TutorPanelStub] },
  });
  const fixture = TestBed.createComponent(page);
  const host = fixture.nativeElement as HTMLElement;
  const settle = async () => {
    for (let i = 0; i < 3; i++) await new Promise((resolve) => setTimeout(resolve));
    fixture.detectChanges();
  };
  const find = <E extends HTMLElement>(id: string) => host.querySelector<E>(`[data-testid=${id}]`);
  const text = (id: string) => find(id)?.textContent?.trim();
  const runItems = () => Array.from(host.querySelectorAll('.run-item')).map((el) => el.textContent);
  return { fixture, host, settle, find, text, runItems };
}
