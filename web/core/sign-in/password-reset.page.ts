import { ChangeDetectionStrategy, Component, computed, inject, input, signal } from '@angular/core';
import { RouterLink } from '@angular/router';

import { ApiClient } from '../api-client';
import { errorStatus } from '../backend';
import { WINDOW } from '../browser-globals';
import { ErrorLineComponent } from '../forms/error-line';
import { PasswordFieldComponent } from '../forms/password-field';
import { TextFieldComponent } from '../forms/text-field';
import { LanguagePickerComponent } from '../language-picker';
import { isNativeRuntime, runtimeKind } from '../runtime';
import { TranslatePipe } from '../t.pipe';
import {
  canRequestReset,
  canSaveNewPassword,
  resetRequestErrorKey,
  resetSaveErrorKey,
} from './sign-in-rules';

/**
 * Asks for a reset link (`/auth/reset`) or sets a new password with the
 * e-mailed link's token (`/auth/reset/<token>`). The browser edition offers
 * this page too.
 */
@Component({
  selector: 'lmt-password-reset',
  imports: [
    RouterLink,
    LanguagePickerComponent,
    TranslatePipe,
    TextFieldComponent,
    PasswordFieldComponent,
    ErrorLineComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: block;
      min-height: 100vh;
    }
    .top {
      display: flex;
      align-items: center;
      justify-content: space-between;
      padding: var(--space-3) var(--page-pad-x);
      border-block-end: 1px solid var(--rule-soft);
    }
    .word {
      color: var(--ink);
      font-family: var(--font-display);
      font-size: var(--fs-xl);
      font-weight: 600;
      text-decoration: none;
    }
    main {
      width: min(440px, 100% - 32px);
      margin: clamp(24px, 8vh, 80px) auto var(--space-6);
    }
    .card > :last-child {
      margin-block-end: 0;
    }
    .wide {
      width: 100%;
    }
    .hint {
      margin: 0;
      color: var(--mute);
      font-size: var(--fs-sm);
    }
    .hint.warn {
      color: var(--warn);
    }
    .below {
      margin-block-start: var(--space-4);
      text-align: center;
    }
  `,
  template: `
    <header class="top">
      <a class="word" routerLink="/">Quillara</a>
      <lmt-language-picker />
    </header>
    <main>
      <div class="card">
        @if (!token()) {
          @if (sent()) {
            <h1>{{ 'reset.sentTitle' | t }}</h1>
            <p>{{ 'reset.sentText' | t: { email: email().trim() } }}</p>
            <p class="hint">{{ 'reset.sentHint' | t }}</p>
            <p></p>
            <button type="button" class="btn wide" (click)="sent.set(false)">
              {{ 'reset.tryAgain' | t }}
            </button>
          } @else {
            <form (submit)="requestLink($event)">
              <h1>{{ 'reset.title' | t }}</h1>
              <p class="muted">{{ 'reset.lead' | t }}</p>
              <lmt-text-field
                fieldId="reset-email"
                label="login.email"
                type="email"
                autocomplete="email"
                [(value)]="email"
              />
              <lmt-error-line [error]="error()" />
              <button type="submit" class="btn btn-primary wide" [disabled]="!canSend()">
                {{ (busy() ? 'reset.sending' : 'reset.send') | t }}
              </button>
            </form>
          }
        } @else if (done()) {
          <h1>{{ 'reset.doneTitle' | t }}</h1>
          <p>{{ 'reset.doneText' | t }}</p>
          @if (native) {
            <a class="btn btn-primary wide" routerLink="/login">{{ 'login.submit' | t }}</a>
          } @else {
            <p>{{ 'reset.openApp' | t }}</p>
            <a routerLink="/download">{{ 'reset.getApp' | t }}</a>
          }
        } @else {
          <form (submit)="saveNew($event)">
            <h1>{{ 'reset.newTitle' | t }}</h1>
            <p class="muted">{{ 'reset.newLead' | t }}</p>
            <lmt-password-field
              fieldId="reset-pw"
              label="account.password.new"
              autocomplete="new-password"
              [(value)]="pw"
            >
              <p class="hint">{{ 'reset.minLength' | t }}</p>
            </lmt-password-field>
            <lmt-password-field
              fieldId="reset-pw2"
              label="reset.repeat"
              autocomplete="new-password"
              [(value)]="pw2"
            >
              @if (pw2() && pw2() !== pw()) {
                <p class="hint warn">{{ 'reset.mismatch' | t }}</p>
              }
            </lmt-password-field>
            <lmt-error-line [error]="error()">
              @if (expired()) {
                <a routerLink="/auth/reset">{{ 'reset.requestNew' | t }}</a>
              }
            </lmt-error-line>
            <button type="submit" class="btn btn-primary wide" [disabled]="!canSave()">
              {{ (busy() ? 'reset.saving' : 'reset.save') | t }}
            </button>
          </form>
        }
      </div>
      @if (native && !token()) {
        <p class="below">
          <a routerLink="/login">{{ 'reset.backToLogin' | t }}</a>
        </p>
      }
    </main>
  `,
})
export default class PasswordResetPage {
  private readonly api = inject(ApiClient);

  /** The e-mailed link's token, bound from the route; absent on `/auth/reset`. */
  readonly token = input<string>();

  protected readonly native = isNativeRuntime(runtimeKind(inject(WINDOW)));
  protected readonly email = signal('');
  protected readonly pw = signal('');
  protected readonly pw2 = signal('');
  protected readonly busy = signal(false);
  protected readonly sent = signal(false);
  protected readonly done = signal(false);
  protected readonly expired = signal(false);
  protected readonly error = signal('');

  protected readonly canSend = computed(() => canRequestReset(this.email(), this.busy()));
  protected readonly canSave = computed(() =>
    canSaveNewPassword(this.pw(), this.pw2(), this.busy()),
  );

  protected async requestLink(event: Event): Promise<void> {
    event.preventDefault();
    if (!this.canSend()) return;
    this.error.set('');
    this.busy.set(true);
    try {
      await this.api.post('/auth/forgot', { email: this.email().trim() });
      this.sent.set(true);
    } catch (error) {
      this.error.set(resetRequestErrorKey(errorStatus(error)));
    } finally {
      this.busy.set(false);
    }
  }

  protected async saveNew(event: Event): Promise<void> {
    event.preventDefault();
    if (!this.canSave()) return;
    this.error.set('');
    this.expired.set(false);
    this.busy.set(true);
    try {
      await this.api.post('/auth/reset', { token: this.token(), new_password: this.pw() });
      this.pw.set('');
      this.pw2.set('');
      this.done.set(true);
    } catch (error) {
      const status = errorStatus(error);
      this.expired.set(status === 401);
      this.error.set(resetSaveErrorKey(status));
    } finally {
      this.busy.set(false);
    }
  }
}
