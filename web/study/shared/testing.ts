/**
 * Builders and fakes shared by the study screens' unit tests (the browser
 * globals' fakes are in core/testing.ts). Only test files import this module.
 */
import { Component as NgComponent } from '@angular/core';

import { AnswerRecord, Book, Chapter, Component, Enrollment, Page } from './book';
import { resolveText } from '../../core/languages';
import { pick } from '../../core/testing';
import { chapterTopic, isQuizComponent, quizItemsOf, quizOf } from './study-rules';

/** When answers were given unless a test says otherwise. */
export const ANSWERED_AT = '2026-03-01T10:00:00Z';

/** A multiple-choice question of two options, the first one right. */
export function question(id: string, stem = 'Q'): Component {
  return {
    id,
    kind: 'quiz-mcq',
    payload: { stem, options: [{ text: 'a', correct: true }, { text: 'b' }] },
  };
}

export function pageOf(
  id: string,
  order: number,
  components: Component[] = [],
  title?: string,
): Page {
  return title === undefined ? { id, order, components } : { id, order, title, components };
}

export function chapterOf(id: string, order: number, title: string, pages: Page[]): Chapter {
  return { id, order, title, pages };
}

export function bookOf(chapters: Chapter[], id = 'b1', title = 'Biology'): Book {
  return { id, title, chapters };
}

/** Book b1 "Biology": chapter c1 "Cells" with q1 and q2 on page p1 and q3 on page p2. */
export function smallBook(): Book {
  return bookOf([
    chapterOf('c1', 1, 'Cells', [
      pageOf('p1', 1, [question('q1'), question('q2')]),
      pageOf('p2', 2, [question('q3')]),
    ]),
  ]);
}

/** A `StudyService.book` that finds the given books and answers any other id with a 404. */
export function bookLoader(...books: Book[]): (id: string) => Promise<Book> {
  return (id) => {
    const found = books.find((book) => book.id === id);
    return found ? Promise.resolve(found) : Promise.reject({ status: 404 });
  };
}

export function answerRecord(
  componentId: string,
  correct: boolean,
  at = ANSWERED_AT,
  bookId = 'b1',
): AnswerRecord {
  return { componentId, correct, at, bookId };
}

export function enrollment(bookId: string, bookTitle = bookId, chapterCount = 1): Enrollment {
  return { bookId, bookTitle, coverUrl: '', chapterCount };
}

/** StudyService's reading helpers over the fake `pick`, to spread into a fake of the service. */
export const studyReading = {
  text: (value: unknown) => resolveText(value, pick),
  quiz: (component: Component) => quizOf(component, pick),
  isQuiz: isQuizComponent,
  quizzesOf: quizItemsOf,
  topicOf: chapterTopic,
};

/** Stands in for the tutor panel (`.tutor`) in a page's tests. */
@NgComponent({ selector: 'lmt-tutor-panel', template: '<i class="tutor"></i>' })
export class TutorPanelStub {}
