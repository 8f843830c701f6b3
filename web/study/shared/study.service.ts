import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../../core/api-client';
import { asList, encodeId } from '../../core/backend';
import { CLOCK, WINDOW } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import {
  AnswerRecord,
  AnswerResult,
  Book,
  Chapter,
  Component,
  Enrollment,
  MasteryItem,
  PerfectUnit,
  Quiz,
  QuizItem,
  RetentionItem,
  StudyFigures,
  mapAnswerRecord,
  mapAnswerResult,
  mapBook,
  mapEnrollment,
  mapMasteryItem,
  mapStudyFigures,
  mapPerfectUnit,
  mapRetentionItem,
} from './book';
import { Picker } from '../../core/languages';
import { chapterTopic, isQuizComponent, quizItemsOf, quizOf } from './study-rules';

/**
 * Books and the learner's study records. Full books are cached for the
 * client's lifetime, one request per book id shared by every caller.
 */
@Injectable({ providedIn: 'root' })
export class StudyService {
  private readonly api = inject(ApiClient);
  private readonly i18n = inject(I18nService);
  private readonly win = inject(WINDOW);
  private readonly now = inject(CLOCK);
  private readonly books = new Map<string, Promise<Book>>();
  private readonly pick: Picker = (value) => this.i18n.pick(value);
  /** Answers on their way to the backend. */
  private readonly saving = new Set<Promise<unknown>>();

  book(bookId: string): Promise<Book> {
    let pending = this.books.get(bookId);
    if (!pending) {
      pending = this.api.get(`/books/${encodeId(bookId)}/full`).then(mapBook);
      this.books.set(bookId, pending);
      // A failed load is forgotten so that the next call tries again.
      pending.catch(() => {
        if (this.books.get(bookId) === pending) this.books.delete(bookId);
      });
    }
    return pending;
  }

  async enrollments(): Promise<Enrollment[]> {
    return asList(await this.api.get('/me/enrollments')).map(mapEnrollment);
  }

  async answers(bookId?: string): Promise<AnswerRecord[]> {
    const query = bookId === undefined ? '' : `?book_id=${encodeId(bookId)}`;
    return asList(await this.api.get(`/me/answers${query}`)).map(mapAnswerRecord);
  }

  async retention(): Promise<RetentionItem[]> {
    return asList(await this.api.get('/me/retention')).map(mapRetentionItem);
  }

  /** Questions answered and right, the figures every screen shows alike. */
  async figures(): Promise<StudyFigures> {
    return mapStudyFigures(await this.api.get('/me/figures'));
  }

  async mastery(): Promise<MasteryItem[]> {
    return asList(await this.api.get('/me/mastery')).map(mapMasteryItem);
  }

  /** Chapters the learner finished without a mistake, as the backend recorded them. */
  async perfectUnits(): Promise<PerfectUnit[]> {
    return asList(await this.api.get('/me/perfect-units')).map(mapPerfectUnit);
  }

  /**
   * Stores an answer; the backend grades it, pays the learner's game state
   * and says what it earned. The answer carries its own id, so a save sent
   * again (a retry after a lost reply) is the same answer and pays once; and
   * the device's offset from UTC, which decides the learner's day.
   */
  async record(
    bookId: string,
    componentId: string,
    correct: boolean,
    chosenIndex: number,
    topic?: string,
  ): Promise<AnswerResult> {
    const sent = this.api.post('/me/answers', {
      book_id: bookId,
      component_id: componentId,
      correct,
      chosen: { index: chosenIndex },
      ...(topic === undefined ? {} : { topic }),
      attempt_id: this.attemptId(),
      utc_offset: -new Date(this.now()).getTimezoneOffset(),
    });
    this.saving.add(sent);
    try {
      return mapAnswerResult(await sent);
    } finally {
      this.saving.delete(sent);
    }
  }

  /**
   * Settles once every answer sent so far is stored or has failed, so that a
   * screen reloading what the backend derives from answers sees them.
   */
  async saved(): Promise<void> {
    await Promise.allSettled([...this.saving]);
  }

  private attemptId(): string {
    try {
      return this.win.crypto.randomUUID();
    } catch {
      return `a-${this.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
    }
  }

  /** One display string for a (multilingual) text value, in the current language. */
  text(value: unknown): string {
    return this.i18n.text(value);
  }

  isQuiz(component: Component): boolean {
    return isQuizComponent(component);
  }

  quiz(component: Component): Quiz | null {
    return quizOf(component, this.pick);
  }

  quizzesOf(book: Book): QuizItem[] {
    return quizItemsOf(book);
  }

  topicOf(chapter: Chapter): string {
    return chapterTopic(chapter);
  }
}
