import {
  ChangeDetectionStrategy,
  Component,
  DOCUMENT,
  DestroyRef,
  ElementRef,
  afterNextRender,
  computed,
  inject,
  signal,
} from '@angular/core';

import {
  LOCAL_STORAGE,
  NOTIFICATIONS,
  WINDOW,
  readStorage,
  writeStorage,
} from '../browser-globals';
import { AuthService } from '../auth.service';
import { TranslatePipe } from '../t.pipe';
import { NotificationService } from './notification.service';

export const PERMISSION_DISMISSED_KEY = 'lumetra.notif.perm-dismissed.v1';

/**
 * The toast stack at the bottom of the inline end, led by the card that asks
 * for notification permission. It rises above the learner's tab bar and the
 * tutor button, and publishes its height (`--toasts-block-size` on the root)
 * so that the page area can scroll its last controls clear of it.
 */
@Component({
  selector: 'lmt-toasts',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      position: fixed;
      inset-inline-end: calc(var(--tutor-open-inline-size) + 16px);
      inset-block-end: calc(
        var(--dock-block-size) + var(--fab-block-size) + var(--tutor-open-block-size) + 16px
      );
      z-index: 90;
      display: grid;
      gap: var(--space-2);
      width: min(320px, 90vw);
    }
    .toast {
      position: relative;
      padding-block: var(--space-3);
      padding-inline: var(--space-3) var(--space-5);
      border: 1px solid var(--rule-soft);
      border-inline-start: 4px solid var(--accent);
      border-radius: var(--r-md);
      background: var(--card);
      box-shadow: var(--shadow-2);
      font-size: var(--fs-sm);
    }
    .toast p {
      margin: var(--space-1) 0 0;
    }
    .success {
      border-inline-start-color: var(--ok);
    }
    .warn {
      border-inline-start-color: var(--warn);
    }
    .error {
      border-inline-start-color: var(--bad);
    }
    .close {
      position: absolute;
      inset-block-start: 4px;
      inset-inline-end: 6px;
      border: 0;
      background: none;
      color: var(--mute);
      font-size: 1.1rem;
      cursor: pointer;
    }
    .actions {
      display: flex;
      justify-content: flex-end;
      gap: var(--space-2);
      margin-block-start: var(--space-2);
    }
  `,
  template: `
    <div aria-live="polite" role="status">
      @if (askCard()) {
        <div class="toast" data-testid="permission-card">
          <strong>{{ 'notif.perm.title' | t }}</strong>
          <button
            type="button"
            class="close"
            [attr.aria-label]="'notif.perm.close' | t"
            (click)="dismissCard()"
          >
            ×
          </button>
          <p>{{ 'notif.perm.body' | t }}</p>
          <div class="actions">
            <button type="button" class="btn btn-sm" (click)="dismissCard()">
              {{ 'notif.perm.later' | t }}
            </button>
            <button type="button" class="btn btn-sm btn-primary" (click)="allow()">
              {{ 'notif.perm.allow' | t }}
            </button>
          </div>
        </div>
      }
      @for (toast of notifications.list(); track toast.id) {
        <div class="toast" [class]="toast.kind" data-testid="toast">
          <strong>{{ toast.title }}</strong>
          <button
            type="button"
            class="close"
            [attr.aria-label]="'notif.perm.close' | t"
            (click)="notifications.dismiss(toast.id)"
          >
            ×
          </button>
          @if (toast.body) {
            <p>{{ toast.body }}</p>
          }
        </div>
      }
    </div>
  `,
})
export class ToastsComponent {
  protected readonly notifications = inject(NotificationService);
  private readonly api = inject(NOTIFICATIONS);
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly auth = inject(AuthService);

  private readonly cardDismissed = signal(
    readStorage(this.storage, PERMISSION_DISMISSED_KEY) === '1',
  );
  // Offered once someone is signed in: never over the sign-in form.
  protected readonly askCard = computed(
    () =>
      !!this.auth.user() &&
      !this.cardDismissed() &&
      this.notifications.permission() === 'default' &&
      this.api.supported(),
  );

  constructor() {
    const host: HTMLElement = inject(ElementRef).nativeElement;
    const root = inject(DOCUMENT).documentElement;
    const view = inject(WINDOW) as Window & { ResizeObserver?: typeof ResizeObserver };
    const destroyRef = inject(DestroyRef);
    afterNextRender(() => {
      const Observer = view.ResizeObserver;
      if (typeof Observer !== 'function') return;
      const publish = () => {
        const height = host.getBoundingClientRect().height;
        root.style.setProperty(
          '--toasts-block-size',
          `${height > 0 ? Math.ceil(height) + 16 : 0}px`,
        );
      };
      const observer = new Observer(publish);
      observer.observe(host);
      destroyRef.onDestroy(() => {
        observer.disconnect();
        root.style.removeProperty('--toasts-block-size');
      });
    });
  }

  protected dismissCard(): void {
    this.cardDismissed.set(true);
    writeStorage(this.storage, PERMISSION_DISMISSED_KEY, '1');
  }

  protected async allow(): Promise<void> {
    await this.notifications.askPermission();
    this.dismissCard();
  }
}
