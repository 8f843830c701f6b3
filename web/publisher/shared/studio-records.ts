/**
 * The studio tools' records, mapped from the backend's snake_case replies
 * with defaults, so that no page sees raw JSON.
 */

import { asList, asRecord, num, text } from '../../core/backend';
import { MultilingualText } from '../../core/languages';
import { mapMultilingual } from '../../core/languages';

export interface AnalyticsTotals {
  learners: number;
  learners30d: number;
  answers30d: number;
  correct30d: number;
  enrollments: number;
  seatsUsed: number;
  seatsTotal: number;
  schools: number;
}

export interface AnalyticsDay {
  day: string;
  answers: number;
  correct: number;
  learners: number;
}

export interface WeakTopic {
  topic: string;
  bookId: string;
  avgScore: number;
  learnerCount: number;
}

export interface HardQuestion {
  componentId: string;
  bookId: string;
  pageId: string;
  stem: MultilingualText;
  bookTitle: MultilingualText;
  chapterOrder: number;
  pageOrder: number;
  attempts: number;
  correct: number;
}

export interface AnalyticsBook {
  bookId: string;
  title: MultilingualText;
  status: string;
  learners: number;
  answers: number;
  correct: number;
  enrollments: number;
}

export interface Analytics {
  totals: AnalyticsTotals;
  daily: AnalyticsDay[];
  weakTopics: WeakTopic[];
  hardQuestions: HardQuestion[];
  books: AnalyticsBook[];
}

export interface AiUsage {
  calls24h: number;
  last30d: { calls: number; inputTokens: number; outputTokens: number; costCents: number };
  daily: { day: string; calls: number; costCents: number }[];
  byAgent: { agent: string; calls: number; costCents: number }[];
  byModel: {
    model: string;
    calls: number;
    inputTokens: number;
    outputTokens: number;
    costCents: number;
  }[];
  recent: {
    at: string;
    agent: string;
    model: string;
    userName: string;
    inputTokens: number;
    outputTokens: number;
    costCents: number;
  }[];
}

/** A book of the studio's own list. */
export interface StudioBook {
  id: string;
  title: MultilingualText;
  status: string;
  version: string;
  chapterCount: number;
  coverUrl: string;
}

export interface ImportResult {
  bookId: string;
  chapterCount: number;
  pageCount: number;
  mcqCount: number;
  detectedLanguage: string;
}

export function mapTotals(value: unknown): AnalyticsTotals {
  const r = asRecord(value);
  return {
    learners: num(r['learners']),
    learners30d: num(r['learners_30d']),
    answers30d: num(r['answers_30d']),
    correct30d: num(r['correct_30d']),
    enrollments: num(r['enrollments']),
    seatsUsed: num(r['seats_used']),
    seatsTotal: num(r['seats_total']),
    schools: num(r['schools']),
  };
}

export function mapAnalytics(value: unknown): Analytics {
  const r = asRecord(value);
  return {
    totals: mapTotals(r['totals']),
    daily: asList(r['daily']).map((item) => {
      const d = asRecord(item);
      return {
        day: text(d['day']),
        answers: num(d['answers']),
        correct: num(d['correct']),
        learners: num(d['learners']),
      };
    }),
    weakTopics: asList(r['weak_topics']).map((item) => {
      const d = asRecord(item);
      return {
        topic: text(d['topic']),
        bookId: text(d['book_id']),
        avgScore: num(d['avg_score']),
        learnerCount: num(d['learner_count']),
      };
    }),
    hardQuestions: asList(r['hard_questions']).map((item) => {
      const d = asRecord(item);
      return {
        componentId: text(d['component_id']),
        bookId: text(d['book_id']),
        pageId: text(d['page_id']),
        stem: mapMultilingual(d['stem']),
        bookTitle: mapMultilingual(d['book_title']),
        chapterOrder: num(d['chapter_order']),
        pageOrder: num(d['page_order']),
        attempts: num(d['attempts']),
        correct: num(d['correct']),
      };
    }),
    books: asList(r['books']).map((item) => {
      const d = asRecord(item);
      return {
        bookId: text(d['book_id']),
        title: mapMultilingual(d['title']),
        status: text(d['status']),
        learners: num(d['learners']),
        answers: num(d['answers']),
        correct: num(d['correct']),
        enrollments: num(d['enrollments']),
      };
    }),
  };
}

export function mapAiUsage(value: unknown): AiUsage {
  const r = asRecord(value);
  const month = asRecord(r['last_30d']);
  return {
    calls24h: num(asRecord(r['last_24h'])['calls']),
    last30d: {
      calls: num(month['calls']),
      inputTokens: num(month['input_tokens']),
      outputTokens: num(month['output_tokens']),
      costCents: num(month['cost_cents']),
    },
    daily: asList(r['daily']).map((item) => {
      const d = asRecord(item);
      return { day: text(d['day']), calls: num(d['calls']), costCents: num(d['cost_cents']) };
    }),
    byAgent: asList(r['by_agent']).map((item) => {
      const d = asRecord(item);
      return { agent: text(d['agent']), calls: num(d['calls']), costCents: num(d['cost_cents']) };
    }),
    byModel: asList(r['by_model']).map((item) => {
      const d = asRecord(item);
      return {
        model: text(d['model']),
        calls: num(d['calls']),
        inputTokens: num(d['input_tokens']),
        outputTokens: num(d['output_tokens']),
        costCents: num(d['cost_cents']),
      };
    }),
    recent: asList(r['recent']).map((item) => {
      const d = asRecord(item);
      return {
        at: text(d['at']),
        agent: text(d['agent']),
        model: text(d['model']),
        userName: text(d['user_name']),
        inputTokens: num(d['input_tokens']),
        outputTokens: num(d['output_tokens']),
        costCents: num(d['cost_cents']),
      };
    }),
  };
}

export function mapStudioBook(value: unknown): StudioBook {
  const r = asRecord(value);
  return {
    id: text(r['id']),
    title: mapMultilingual(r['title']),
    status: text(r['status']),
    version: text(r['version']),
    chapterCount: num(r['chapter_count']),
    coverUrl: text(r['cover_url']),
  };
}

export function mapImportResult(value: unknown): ImportResult {
  const r = asRecord(value);
  return {
    bookId: text(r['book_id']),
    chapterCount: num(r['chapter_count']),
    pageCount: num(r['page_count']),
    mcqCount: num(r['mcq_count']),
    detectedLanguage: text(r['detected_language']),
  };
}
