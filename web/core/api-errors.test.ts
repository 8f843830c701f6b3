import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';

import { REASON_KEYS, errorKey } from './api-errors';
import { LANGUAGES } from './languages';

const PAGE = {
  network: 'page.network',
  unknown: 'page.unknown',
  statuses: { 404: 'page.notFound', 403: 'page.notAllowed' },
};

describe('errorKey', () => {
  it.each([
    ['a join after the start', { status: 409, code: 'quiz_started' }, 'reason.quizStarted'],
    ['a score out of range', { status: 400, code: 'bad_score' }, 'reason.badScore'],
    ['a cleared deadline', { status: 400, code: 'due_required' }, 'reason.dueRequired'],
    ['two-step already on', { status: 409, code: 'two_factor_on' }, 'reason.twoFactorOn'],
    ['an encrypted PDF', { status: 422, code: 'pdf_encrypted' }, 'reason.pdfEncrypted'],
    ['a scanned PDF', { status: 422, code: 'pdf_no_text' }, 'reason.pdfNoText'],
    ['too many pages', { status: 422, code: 'pdf_too_many_pages' }, 'reason.pdfTooManyPages'],
    ['the page knows the status better', { status: 403, code: 'forbidden' }, 'page.notAllowed'],
    ['no answer', { status: 0, code: 'network', message: 'Failed to fetch' }, 'page.network'],
    ['no answer without a code', { status: 0 }, 'page.network'],
    ['a code nobody explains', { status: 409, code: 'conflict' }, 'page.unknown'],
    ['no code at all (an HTML page)', { status: 502, message: '<html>' }, 'page.unknown'],
    ['a code that is an object key', { status: 400, code: 'constructor' }, 'page.unknown'],
    ['not an error record', new TypeError('x is undefined'), 'page.unknown'],
  ])('%s', (_, error, key) => {
    expect(errorKey(error, PAGE)).toBe(key);
  });

  it('gives the shared reason where the page has no text for the status', () => {
    const texts = { network: 'page.network', unknown: 'page.unknown' };
    expect(errorKey({ status: 403, code: 'forbidden' }, texts)).toBe('reason.forbidden');
    expect(errorKey({ status: 404, code: 'not_found' }, texts)).toBe('page.unknown');
  });

  it('names only texts that every language has', () => {
    const missing = LANGUAGES.flatMap(({ code }) => {
      const texts = JSON.parse(readFileSync(`public/i18n/${code}.json`, 'utf8')) as object;
      return [...REASON_KEYS.values()].filter((key) => !(key in texts)).map((k) => `${code}: ${k}`);
    });
    expect(missing).toEqual([]);
  });
});
