import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';

import {
  LOCAL_STORAGE,
  SESSION_STORAGE,
  WINDOW,
  readStorage,
  writeStorage,
} from '../browser-globals';
import { TranslatePipe } from '../t.pipe';
import { installBanner, isIosSafari, runningInstalled } from './install-rules';

export const INSTALLED_KEY = 'lumetra.installed';
export const INSTALL_DISMISSED_KEY = 'lumetra.install.dismissed';

/** The web view's install prompt (not in the DOM typings). */
interface InstallPromptEvent extends Event {
  prompt(): Promise<void>;
  userChoice: Promise<{ outcome: 'accepted' | 'dismissed' }>;
}

/** Offers to install the client as a web app where the web view allows it. */
@Component({
  selector: 'lmt-install-banner',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: {
    '(window:beforeinstallprompt)': 'keepPrompt($event)',
    '(window:appinstalled)': 'markInstalled()',
  },
  styles: `
    .bar,
    .ios {
      position: fixed;
      bottom: 16px;
      left: 50%;
      z-index: 80;
      width: min(480px, calc(100vw - 32px));
      transform: translateX(-50%);
      border-radius: var(--r-lg);
      box-shadow: var(--shadow-2);
    }
    .bar {
      display: flex;
      align-items: center;
      gap: var(--space-3);
      padding: var(--space-3);
      background: #111113;
      color: #f2eee6;
    }
    .mark {
      display: grid;
      flex: none;
      place-items: center;
      width: 40px;
      height: 40px;
      border-radius: var(--r-md);
      background: #8f1e1e;
      font-family: var(--font-display);
      font-weight: 600;
    }
    .text {
      flex: 1;
      font-size: var(--fs-sm);
    }
    .text strong {
      display: block;
    }
    .close {
      border: 0;
      background: none;
      color: inherit;
      font-size: 1.2rem;
      cursor: pointer;
    }
    .ios {
      padding: var(--space-4);
      border: 1px solid var(--rule-soft);
      background: var(--card);
    }
    .ios ol {
      margin: var(--space-2) 0 var(--space-3);
      padding-inline-start: 1.4em;
    }
  `,
  template: `
    @switch (banner()) {
      @case ('ios') {
        <div class="ios" role="dialog" aria-labelledby="pwa-ios-title">
          <strong id="pwa-ios-title">📱 {{ 'pwa.iosTitle' | t }}</strong>
          <ol>
            <li>{{ 'pwa.iosStep1' | t }} <b>⬆</b></li>
            <li>{{ 'pwa.iosStep2' | t }}</li>
            <li>{{ 'pwa.iosStep3' | t }}</li>
          </ol>
          <button type="button" class="btn btn-primary btn-sm" (click)="dismiss()">
            {{ 'pwa.ok' | t }}
          </button>
        </div>
      }
      @case ('prompt') {
        <div class="bar" role="region" [attr.aria-label]="'pwa.installTitle' | t">
          <span class="mark" aria-hidden="true">Q</span>
          <span class="text">
            <strong>{{ 'pwa.installTitle' | t }}</strong>
            {{ 'pwa.installText' | t }}
          </span>
          <button type="button" class="btn btn-primary btn-sm" (click)="install()">
            {{ 'pwa.install' | t }}
          </button>
          <button
            type="button"
            class="close"
            [attr.aria-label]="'notif.perm.close' | t"
            (click)="dismiss()"
          >
            ×
          </button>
        </div>
      }
    }
  `,
})
export class InstallBannerComponent {
  private readonly win = inject(WINDOW);
  private readonly local = inject(LOCAL_STORAGE);
  private readonly session = inject(SESSION_STORAGE);

  private prompt: InstallPromptEvent | null = null;
  private readonly canInstall = signal(false);
  private readonly installed = signal(runningInstalled(this.win));
  private readonly dismissed = signal(readStorage(this.session, INSTALL_DISMISSED_KEY) === '1');
  private readonly iosSafari = isIosSafari(this.win.navigator?.userAgent ?? '');

  protected readonly banner = computed(() =>
    installBanner({
      installed: this.installed(),
      dismissed: this.dismissed(),
      canInstall: this.canInstall(),
      iosSafari: this.iosSafari,
    }),
  );

  protected keepPrompt(event: Event): void {
    event.preventDefault();
    this.prompt = event as InstallPromptEvent;
    this.canInstall.set(true);
  }

  protected markInstalled(): void {
    this.prompt = null;
    this.canInstall.set(false);
    this.installed.set(true);
    writeStorage(this.local, INSTALLED_KEY, '1');
  }

  /** Shows the kept prompt once; "unavailable" without one. */
  async install(): Promise<'accepted' | 'dismissed' | 'unavailable'> {
    const prompt = this.prompt;
    if (!prompt) return 'unavailable';
    this.prompt = null;
    this.canInstall.set(false);
    try {
      await prompt.prompt();
      const { outcome } = await prompt.userChoice;
      if (outcome !== 'accepted') this.dismiss();
      return outcome;
    } catch {
      this.dismiss();
      return 'dismissed';
    }
  }

  protected dismiss(): void {
    this.dismissed.set(true);
    writeStorage(this.session, INSTALL_DISMISSED_KEY, '1');
  }
}
