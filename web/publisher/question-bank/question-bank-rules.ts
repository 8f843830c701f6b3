/** Pure rules of the question bank: items, their problems, filters and the CSV export. */
import { MultilingualText } from '../../core/languages';
import { Quiz } from '../../study/shared/book';
import { plainText } from '../../core/text';
import { isQuestionKind } from '../book-editor/editor-rules';
import { ContentBlock, ContentBook } from '../shared/publisher-records';

/** The question kinds the bank knows, in the order its type filter offers them. */
export const KNOWN_KINDS: readonly { kind: string; label: string }[] = [
  { kind: 'quiz-mcq', label: 'pub.qbank.kindMcq' },
  { kind: 'quiz-listening', label: 'editor.kind.listening' },
];

export const PAGE_SIZE = 60;

export type Issue =
  'pub.qbank.issue.noStem' | 'pub.qbank.issue.fewOptions' | 'pub.qbank.issue.noCorrect';

export interface BankOption {
  text: string;
  correct: boolean;
}

export interface QuestionItem {
  id: string;
  kind: string;
  bookId: string;
  bookTitle: string;
  chapter: string;
  pageId: string;
  page: string;
  stem: string;
  options: BankOption[];
  issues: Issue[];
  haystack: string;
}

/** How the bank reads texts: the learner's reading of questions, and the interface language. */
export interface BankReader {
  quiz(component: ContentBlock): Quiz | null;
  text(value: unknown): string;
  pick(value: MultilingualText): string;
  t(key: string, params?: Readonly<Record<string, unknown>>): string;
  locale: string;
}

export function kindLabelKey(kind: string): string {
  return KNOWN_KINDS.find((entry) => entry.kind === kind)?.label ?? 'pub.qbank.kindOther';
}

/** What keeps a question of a known kind from working for learners, in the order shown. */
export function issuesOf(kind: string, stem: string, options: readonly BankOption[]): Issue[] {
  if (!KNOWN_KINDS.some((entry) => entry.kind === kind)) return [];
  const issues: Issue[] = [];
  if (stem === '') issues.push('pub.qbank.issue.noStem');
  if (options.filter((option) => option.text !== '').length < 2) {
    issues.push('pub.qbank.issue.fewOptions');
  }
  if (!options.some((option) => option.correct)) issues.push('pub.qbank.issue.noCorrect');
  return issues;
}

/** Every question block of the books, in book, chapter, page and block order. */
export function questionItems(books: readonly ContentBook[], read: BankReader): QuestionItem[] {
  const items: QuestionItem[] = [];
  for (const book of books) {
    const bookTitle = read.pick(book.title);
    for (const chapter of book.chapters) {
      const chapterTitle =
        read.pick(chapter.title) || read.t('editor.newChapter', { n: chapter.order });
      for (const page of chapter.pages) {
        const pageTitle = read.pick(page.title) || read.t('reader.page', { n: page.order });
        for (const component of page.components) {
          if (!isQuestionKind(component.kind)) continue;
          const quiz = read.quiz(component);
          const stem = plainText(quiz ? quiz.stem : read.text(component.payload['stem']));
          const options = (quiz?.choices ?? []).map((choice) => ({
            text: plainText(choice.text),
            correct: choice.correct,
          }));
          const haystack = [stem, bookTitle, chapterTitle, pageTitle, ...options.map((o) => o.text)]
            .join(' ')
            .toLocaleLowerCase(read.locale);
          items.push({
            id: component.id,
            kind: component.kind,
            bookId: book.id,
            bookTitle,
            chapter: chapterTitle,
            pageId: page.id,
            page: pageTitle,
            stem,
            options,
            issues: issuesOf(component.kind, stem, options),
            haystack,
          });
        }
      }
    }
  }
  return items;
}

export interface BankFilter {
  q: string;
  bookId: string;
  kind: string;
  onlyIssues: boolean;
}

export function filterItems(
  items: readonly QuestionItem[],
  filter: BankFilter,
  locale: string,
): QuestionItem[] {
  const query = filter.q.trim().toLocaleLowerCase(locale);
  return items.filter(
    (item) =>
      (filter.bookId === '' || item.bookId === filter.bookId) &&
      (filter.kind === '' || item.kind === filter.kind) &&
      (!filter.onlyIssues || item.issues.length > 0) &&
      (query === '' || item.haystack.includes(query)),
  );
}

/**
 * One CSV value: always quoted, inner quotes doubled; commas and line breaks stay inside. A value
 * a spreadsheet would run as a formula (starting with =, +, -, @, a tab or a carriage return) gets
 * a leading apostrophe, as spreadsheets expect for text, so an imported question cannot run one.
 */
export function csvCell(value: string): string {
  const text = /^[=+\-@\t\r]/.test(value) ? `'${value}` : value;
  return `"${text.replaceAll('"', '""')}"`;
}

/** The export: a header line and one line per item, lines joined by a line feed. */
export function questionsCsv(items: readonly QuestionItem[], t: (key: string) => string): string {
  const header = [
    'pub.qbank.col.book',
    'pub.qbank.col.chapter',
    'pub.qbank.col.page',
    'pub.qbank.type',
    'quiz.question',
    'pub.qbank.col.options',
    'pub.qbank.col.answer',
  ].map(t);
  const rows = items.map((item) => [
    item.bookTitle,
    item.chapter,
    item.page,
    t(kindLabelKey(item.kind)),
    item.stem,
    item.options.map((option) => option.text).join(' | '),
    item.options
      .filter((option) => option.correct)
      .map((option) => option.text)
      .join(' | '),
  ]);
  return [header, ...rows].map((row) => row.map(csvCell).join(',')).join('\n');
}
