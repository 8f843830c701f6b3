/** Pure rules over the book structure: display texts, questions, topics and answers. */
import { isRecord, num } from '../../core/backend';
import { Picker, resolveText } from '../../core/languages';
import { SHARED_RULES } from '../../core/shared-rules';
import { AnswerRecord, Book, Chapter, Choice, Component, QUIZ_KINDS, Quiz, QuizItem } from './book';

const present = (value: unknown) => value !== null && value !== undefined;

/** The choices of a question payload: `options`, else the older `choices` with a `correct` index. */
export function choicesOf(payload: Readonly<Record<string, unknown>>, pick: Picker): Choice[] {
  const options = payload['options'];
  if (Array.isArray(options)) {
    return options.map((option: unknown) => {
      const choice: Choice = {
        text: resolveText(option, pick),
        correct: isRecord(option) && Boolean(option['correct']),
      };
      if (isRecord(option) && present(option['rationale'])) {
        choice.rationale = resolveText(option['rationale'], pick);
      }
      return choice;
    });
  }
  const choices = payload['choices'];
  if (Array.isArray(choices)) {
    const correct = num(payload['correct'], NaN);
    return choices.map((entry: unknown, index) => ({
      text: resolveText(entry, pick),
      correct: index === correct,
    }));
  }
  return [];
}

/** The normalised question of a component, or null when it yields no choices. */
export function quizOf(component: Component, pick: Picker): Quiz | null {
  const payload = component.payload;
  const choices = choicesOf(payload, pick);
  if (choices.length === 0) return null;
  const quiz: Quiz = { id: component.id, stem: resolveText(payload['stem'], pick), choices };
  if (present(payload['intro'])) quiz.intro = resolveText(payload['intro'], pick);
  if (component.kind === 'quiz-listening' && typeof payload['src'] === 'string') {
    quiz.audio = payload['src'];
  }
  if (present(payload['explanation'])) quiz.explanation = resolveText(payload['explanation'], pick);
  return quiz;
}

/** How many choices a question payload offers, without reading them. */
function choiceCount(payload: Readonly<Record<string, unknown>>): number {
  const list = SHARED_RULES.questions.choice_lists.map((key) => payload[key]).find(Array.isArray);
  return list ? list.length : 0;
}

/** A question: a quiz kind with at least two choices. */
export function isQuizComponent(component: Component): boolean {
  return (
    QUIZ_KINDS.includes(component.kind) &&
    choiceCount(component.payload) >= SHARED_RULES.questions.min_choices
  );
}

/** The questions of a book in reading order. */
export function quizItemsOf(book: Book): QuizItem[] {
  return book.chapters.flatMap((chapter) =>
    chapter.pages.flatMap((page) =>
      page.components
        .filter(isQuizComponent)
        .map((component) => ({ book, chapter, page, component })),
    ),
  );
}

/**
 * The topic answers are recorded under: the chapter title's English text, else
 * the text of the alphabetically first language code (never the key order the
 * JSON arrived in), else the chapter id. Empty texts do not count.
 */
export function chapterTopic(chapter: Chapter): string {
  const title = chapter.title;
  if (typeof title === 'string') return title || chapter.id;
  const usable = (text: unknown): text is string => typeof text === 'string' && text !== '';
  const preferred = title[SHARED_RULES.topic.preferred_language];
  if (usable(preferred)) return preferred;
  const first = Object.keys(title)
    .sort()
    .map((language) => title[language])
    .find(usable);
  return first ?? chapter.id;
}

/** The answer per component that comes last in the backend's list (it lists oldest first). */
export function lastAnswers(records: readonly AnswerRecord[]): Map<string, AnswerRecord> {
  return new Map(records.map((record) => [record.componentId, record]));
}

/** The latest answer per component; of two with the same time the earlier in the list wins. */
export function latestAnswers(records: readonly AnswerRecord[]): Map<string, AnswerRecord> {
  const latest = new Map<string, AnswerRecord>();
  for (const record of records) {
    const kept = latest.get(record.componentId);
    if (!kept || Date.parse(record.at) > Date.parse(kept.at)) {
      latest.set(record.componentId, record);
    }
  }
  return latest;
}
