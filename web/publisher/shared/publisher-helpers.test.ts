import { describe, expect, it } from 'vitest';

import { DownloadHost, downloadFile } from './publisher-helpers';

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
