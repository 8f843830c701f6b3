/** Pure rules of the quiz card: the feedback under an answer and how each option is drawn. */
import { Quiz } from './book';

/** The chosen option when it is one of the question's options, else null (unanswered). */
export function validChoice(quiz: Quiz, chosen: number | null | undefined): number | null {
  return typeof chosen === 'number' &&
    Number.isInteger(chosen) &&
    chosen >= 0 &&
    chosen < quiz.choices.length
    ? chosen
    : null;
}

/**
 * The feedback text under an answer: the chosen option's rationale when it is
 * wrong, then the book's explanation (else the first correct option's
 * rationale). Empty parts and repeats are dropped; the rest are separated by a
 * blank line. Empty while unanswered.
 */
export function feedbackText(quiz: Quiz, chosen: number | null | undefined): string {
  const index = validChoice(quiz, chosen);
  if (index === null) return '';
  const choice = quiz.choices[index];
  const parts = [
    choice.correct ? '' : (choice.rationale ?? ''),
    quiz.explanation || quiz.choices.find((option) => option.correct)?.rationale || '',
  ];
  return parts.filter((part, at) => part !== '' && parts.indexOf(part) === at).join('\n\n');
}

/** How an option is drawn: plain while unanswered, then right, wrong (the chosen one) or dimmed. */
export type OptionMark = 'open' | 'right' | 'wrong' | 'dim';

export function optionMark(quiz: Quiz, index: number, chosen: number | null): OptionMark {
  if (chosen === null) return 'open';
  if (quiz.choices[index]?.correct) return 'right';
  return index === chosen ? 'wrong' : 'dim';
}
