import { Injectable, effect, inject } from '@angular/core';
import { NavigationEnd, Router } from '@angular/router';
import { filter, first } from 'rxjs';

import { deepLinkPath } from './deep-links';
import { MOBILE_SHELL } from './mobile-shell';
import { NotificationService } from './notification.service';

/** The icon badge never shows more than this. */
export const BADGE_MAX = 999;

/**
 * Ties the client to the mobile shell: status bar and splash screen at
 * start, deep links into routes, and the unread count on the icon badge.
 * Inert without the shell (desktop host, browsers).
 */
@Injectable({ providedIn: 'root' })
export class MobileIntegration {
  private readonly shell = inject(MOBILE_SHELL);
  private readonly router = inject(Router);
  private readonly notifications = inject(NotificationService);
  private attached = false;

  constructor() {
    effect(() => {
      const unread = this.notifications.unread();
      if (this.attached && this.shell) {
        this.shell.setBadge(Math.min(unread, BADGE_MAX)).catch(() => undefined);
      }
    });
  }

  attach(): void {
    const shell = this.shell;
    if (!shell || this.attached) return;
    this.attached = true;
    shell.setStatusBar('dark', '#111113').catch(() => undefined);
    shell.hideSplash(300).catch(() => undefined);
    try {
      shell.onAppUrlOpen((url) => this.open(url));
    } catch {
      // No deep links while the app runs.
    }
    this.router.events
      .pipe(
        filter((event) => event instanceof NavigationEnd),
        first(),
      )
      .subscribe(() => {
        shell
          .launchUrl()
          .then((url) => url && this.open(url))
          .catch(() => undefined);
      });
  }

  /** Routes a deep link; an unreadable link only leaves a console warning. */
  open(link: string): void {
    let path: string | null;
    try {
      path = deepLinkPath(link);
    } catch {
      console.warn('[deep link] cannot read', link);
      return;
    }
    if (path) this.router.navigateByUrl(path).catch(() => undefined);
  }
}
