/** The rules of the PDF wizard: which files it takes, how it names sizes, what it sends. */
import { errorKey } from '../../core/api-errors';

/** The largest PDF the import takes: 32 MiB. */
export const PDF_LIMIT = 33_554_432;

export type WizardStep = 'upload' | 'meta' | 'running' | 'done';

export const WIZARD_STEPS: readonly { id: WizardStep; labelKey: string }[] = [
  { id: 'upload', labelKey: 'wizard.step.upload' },
  { id: 'meta', labelKey: 'wizard.step.meta' },
  { id: 'running', labelKey: 'wizard.step.generate' },
  { id: 'done', labelKey: 'wizard.step.review' },
];

/** What the wizard needs to know of a chosen file. */
export interface FileFacts {
  name: string;
  type: string;
  size: number;
}

/**
 * Null when the file can be imported, else the key of the reason. A PDF is
 * known by its type or, since some systems send none, by its name.
 */
export function pdfProblem(file: FileFacts): string | null {
  if (file.type !== 'application/pdf' && !file.name.toLowerCase().endsWith('.pdf')) {
    return 'wizard.err.notPdf';
  }
  if (file.size > PDF_LIMIT) return 'wizard.err.tooBig';
  return null;
}

/** A file size in MB with at most one decimal from 1 MB up, else in whole KB (never 0 KB). */
export function sizeText(bytes: number, lang: string): string {
  const mb = bytes / 1_048_576;
  if (mb >= 1) {
    return `${new Intl.NumberFormat(lang, { maximumFractionDigits: 1 }).format(mb)} MB`;
  }
  return `${Math.max(1, Math.round(bytes / 1024))} KB`;
}

export interface WizardDetails {
  titleEn: string;
  titleNl: string;
  titleTr: string;
  lang: string;
  courseCode: string;
  questionsPerPage: number;
}

/** The `meta` part of the import: the question count always, every other field only when filled. */
export function importMeta(details: WizardDetails): Record<string, string | number> {
  const meta: Record<string, string | number> = {
    questions_per_page: Math.min(5, Math.max(0, Math.round(details.questionsPerPage) || 0)),
  };
  const optional: [string, string][] = [
    ['title_en', details.titleEn],
    ['title_nl', details.titleNl],
    ['title_tr', details.titleTr],
    ['lang', details.lang],
    ['course_code', details.courseCode],
  ];
  for (const [field, value] of optional) {
    const trimmed = value.trim();
    if (trimmed !== '') meta[field] = trimmed;
  }
  return meta;
}

/** The message of a failed import: the backend's reason (an encrypted or scanned PDF…) first. */
export function importErrorKey(error: unknown): string {
  return errorKey(error, {
    network: 'wizard.err.network',
    unknown: 'wizard.err.failed',
    statuses: {
      413: 'wizard.err.tooBig',
      401: 'wizard.err.notAllowed',
      403: 'wizard.err.notAllowed',
    },
  });
}

/** The languages a PDF may be declared in, with their names as they write them. */
export const PDF_LANGUAGES: readonly { code: string; name: string }[] = [
  { code: 'en', name: 'English' },
  { code: 'nl', name: 'Nederlands' },
  { code: 'tr', name: 'Türkçe' },
  { code: 'de', name: 'Deutsch' },
  { code: 'fr', name: 'Français' },
  { code: 'es', name: 'Español' },
];
