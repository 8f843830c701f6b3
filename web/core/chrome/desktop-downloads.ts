import { Injectable, inject } from '@angular/core';

import { WINDOW } from '../browser-globals';
import { hostBridgeIn } from '../host-bridge';
import { I18nService } from '../i18n.service';
import { NotificationService, ToastKind } from './notification.service';

/** The host event that says how a file the client offered for download ended. */
export const DOWNLOAD_EVENT = 'download';
/** Long enough to read a folder's path. */
export const DOWNLOAD_TOAST_TTL = 8_000;

export interface DownloadToast {
  titleKey: string;
  kind: ToastKind;
  /** The saved file's path, shown as it is. */
  path?: string;
  /** Why it failed, as a translation key. */
  reasonKey?: string;
}

const FAILURE_REASONS: Readonly<Record<string, string>> = {
  write: 'saveFile.failedWrite',
  transfer: 'saveFile.failedTransfer',
};

/**
 * The toast for the host's report `{status, path?, reason?}`: where the file
 * went, that the save was cancelled, or why it failed. Null for a report it
 * cannot read.
 */
export function downloadToast(detail: unknown): DownloadToast | null {
  if (typeof detail !== 'object' || detail === null) return null;
  const { status, path, reason } = detail as Record<string, unknown>;
  if (status === 'saved' && typeof path === 'string' && path !== '') {
    return { titleKey: 'saveFile.saved', kind: 'success', path };
  }
  if (status === 'cancelled') return { titleKey: 'saveFile.cancelled', kind: 'info' };
  if (status === 'failed') {
    const reasonKey =
      typeof reason === 'string' && Object.hasOwn(FAILURE_REASONS, reason)
        ? FAILURE_REASONS[reason]
        : undefined;
    return { titleKey: 'saveFile.failed', kind: 'error', reasonKey };
  }
  return null;
}

/**
 * In the desktop host a download asks where to save the file; the host then
 * reports how it ended and this shows it as a toast. Inert elsewhere: a
 * browser shows its own download list.
 */
@Injectable({ providedIn: 'root' })
export class DesktopDownloads {
  private readonly win = inject(WINDOW);
  private readonly notifications = inject(NotificationService);
  private readonly i18n = inject(I18nService);
  private attached = false;

  attach(): void {
    const events: unknown = (hostBridgeIn(this.win) as { events?: unknown } | null)?.events;
    if (this.attached || !isEventTarget(events)) return;
    this.attached = true;
    events.addEventListener(DOWNLOAD_EVENT, (event) =>
      this.show((event as CustomEvent<unknown>).detail),
    );
  }

  private show(detail: unknown): void {
    const toast = downloadToast(detail);
    if (!toast) return;
    this.notifications.push({
      title: this.i18n.t(toast.titleKey),
      body: toast.path ?? (toast.reasonKey ? this.i18n.t(toast.reasonKey) : undefined),
      kind: toast.kind,
      ttl: DOWNLOAD_TOAST_TTL,
    });
  }
}

function isEventTarget(value: unknown): value is EventTarget {
  return (
    typeof value === 'object' &&
    value !== null &&
    typeof (value as EventTarget).addEventListener === 'function'
  );
}
