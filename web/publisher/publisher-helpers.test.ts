import { describe, expect, it } from 'vitest';

import { DownloadHost, downloadFile, formatDate, lastDays } from './publisher-helpers';

describe('lastDays', () => {
  // 2026-03-01 00:30 UTC: just past midnight, after a short month.
  const now = Date.UTC(2026, 2, 1, 0, 30);

  it('ends with today in UTC, oldest first', () => {
    expect(lastDays(1, now)).toEqual(['2026-03-01']);
    expect(lastDays(3, now)).toEqual(['2026-02-27', '2026-02-28', '2026-03-01']);
    expect(lastDays(0, now)).toEqual([]);
  });
});

describe('formatDate', () => {
  it.each([
    { value: '', text: '—' },
    { value: null, text: '—' },
    { value: 'not a date', text: '—' },
    { value: '2026-05-04T10:00:00Z', text: '4 May 2026' },
  ])('formats $value', ({ value, text }) => {
    expect(formatDate(value, 'en-GB')).toBe(text);
  });

  it('falls back to the ISO day when the locale cannot be used', () => {
    expect(formatDate('2026-05-04T10:00:00Z', 'not_a_locale!')).toBe('2026-05-04');
  });
});

describe('downloadFile', () => {
  it('offers the text after a byte-order mark and releases the address a second later', async () => {
    const blobs: Blob[] = [];
    const revoked: string[] = [];
    const timers: { ms: number; run: () => void }[] = [];
    const clicked: HTMLAnchorElement[] = [];
    const host: DownloadHost = {
      document,
      URL: {
        createObjectURL: (blob: Blob) => {
          blobs.push(blob);
          return 'blob:1';
        },
        revokeObjectURL: (url: string) => revoked.push(url),
      },
      setTimeout: (run, ms) => timers.push({ run, ms }),
    };
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function (this: HTMLAnchorElement) {
      clicked.push(this);
    };
    try {
      downloadFile(host, 'questions.csv', 'a,b\n"c"');
    } finally {
      HTMLAnchorElement.prototype.click = click;
    }

    expect(clicked[0].download).toBe('questions.csv');
    expect(blobs[0].type).toBe('text/csv;charset=utf-8');
    const bytes = new Uint8Array(await blobs[0].arrayBuffer());
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder().decode(bytes.slice(3))).toBe('a,b\n"c"');
    expect(revoked).toEqual([]);
    expect(timers.map((timer) => timer.ms)).toEqual([1000]);
    timers[0].run();
    expect(revoked).toEqual(['blob:1']);
  });
});
