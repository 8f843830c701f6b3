import { TestBed } from '@angular/core/testing';

import { WINDOW } from '../browser-globals';
import { I18nService } from '../i18n.service';
import { fakeWindow } from '../testing';
import { DOWNLOAD_EVENT, DesktopDownloads, downloadToast } from './desktop-downloads';
import { NotificationService } from './notification.service';

describe('downloadToast', () => {
  it.each([
    [
      { status: 'saved', path: '/home/ana/Downloads/calendar.ics' },
      { titleKey: 'saveFile.saved', kind: 'success', path: '/home/ana/Downloads/calendar.ics' },
    ],
    [{ status: 'cancelled' }, { titleKey: 'saveFile.cancelled', kind: 'info' }],
    [
      { status: 'failed', reason: 'write' },
      { titleKey: 'saveFile.failed', kind: 'error', reasonKey: 'saveFile.failedWrite' },
    ],
    [
      { status: 'failed', reason: 'transfer' },
      { titleKey: 'saveFile.failed', kind: 'error', reasonKey: 'saveFile.failedTransfer' },
    ],
    // an unknown reason still says it failed, without a made-up reason
    [
      { status: 'failed', reason: 'toString' },
      { titleKey: 'saveFile.failed', kind: 'error', reasonKey: undefined },
    ],
  ])('%j → %j', (detail, expected) => {
    expect(downloadToast(detail)).toEqual(expected);
  });

  it.each([null, 'saved', 42, {}, { status: 'saved' }, { status: 'saved', path: '' }])(
    'ignores the unreadable report %j',
    (detail) => {
      expect(downloadToast(detail)).toBeNull();
    },
  );
});

describe('DesktopDownloads', () => {
  function setup(events?: EventTarget) {
    const pushed: { title: string; body?: string; kind: string }[] = [];
    const host = events ? { invoke: async () => null, events } : undefined;
    TestBed.configureTestingModule({
      providers: [
        { provide: WINDOW, useValue: fakeWindow({ host }) },
        { provide: NotificationService, useValue: { push: (toast: never) => pushed.push(toast) } },
        { provide: I18nService, useValue: { t: (key: string) => `«${key}»` } },
      ],
    });
    TestBed.inject(DesktopDownloads).attach();
    return pushed;
  }

  it('shows where the host saved the file, once however often it is attached', () => {
    const events = new EventTarget();
    const pushed = setup(events);
    TestBed.inject(DesktopDownloads).attach();
    events.dispatchEvent(
      new CustomEvent(DOWNLOAD_EVENT, { detail: { status: 'saved', path: '/tmp/a.csv' } }),
    );
    events.dispatchEvent(
      new CustomEvent(DOWNLOAD_EVENT, { detail: { status: 'failed', reason: 'write' } }),
    );
    expect(pushed).toEqual([
      expect.objectContaining({ title: '«saveFile.saved»', body: '/tmp/a.csv', kind: 'success' }),
      expect.objectContaining({
        title: '«saveFile.failed»',
        body: '«saveFile.failedWrite»',
        kind: 'error',
      }),
    ]);
  });

  it('stays inert without the desktop host', () => {
    expect(() => setup()).not.toThrow();
  });
});
