import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { Router } from '@angular/router';

import { ApiClient } from '../api-client';
import { AuthService } from '../auth.service';
import { errorStatus } from '../backend';
import { ErrorLineComponent } from '../forms/error-line';
import { PasswordFieldComponent } from '../forms/password-field';
import { TranslatePipe } from '../t.pipe';
import { firstPasswordErrorKey, firstPasswordProblem } from './sign-in-rules';

/**
 * Holds an account that signed in with a temporary password until it has
 * chosen its own. A 401 here means a wrong temporary password and never
 * signs the user out.
 */
@Component({
  selector: 'lmt-first-password',
  imports: [TranslatePipe, PasswordFieldComponent, ErrorLineComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: grid;
      place-items: center;
      min-height: 100vh;
      padding: var(--space-5);
    }
    form {
      width: min(460px, 100%);
    }
    .actions {
      display: flex;
      justify-content: space-between;
      gap: var(--space-3);
    }
  `,
  template: `
    <form class="card" (submit)="save($event)">
      <h1>{{ 'firstpw.title' | t }}</h1>
      <p class="muted">{{ 'firstpw.lead' | t }}</p>
      @if (temporary === null) {
        <lmt-password-field fieldId="fp-current" label="firstpw.current" [(value)]="current" />
      }
      <lmt-password-field
        fieldId="fp-new"
        label="firstpw.new"
        autocomplete="new-password"
        [(value)]="pw"
      />
      <lmt-password-field
        fieldId="fp-confirm"
        label="firstpw.confirm"
        autocomplete="new-password"
        [(value)]="pw2"
      />
      <lmt-error-line [error]="error()" testId="firstpw-error" />
      <div class="actions">
        <button type="button" class="btn btn-ghost" (click)="signOut()">
          {{ 'firstpw.signOut' | t }}
        </button>
        <button type="submit" class="btn btn-primary" [disabled]="busy()">
          {{ 'firstpw.submit' | t }}
        </button>
      </div>
    </form>
  `,
})
export default class FirstPasswordPage {
  private readonly api = inject(ApiClient);
  private readonly auth = inject(AuthService);
  private readonly router = inject(Router);

  /** The password typed at sign-in, known only within the same run of the client. */
  protected readonly temporary = this.auth.temporaryPassword();
  protected readonly current = signal('');
  protected readonly pw = signal('');
  protected readonly pw2 = signal('');
  protected readonly busy = signal(false);
  protected readonly error = signal('');

  protected async save(event: Event): Promise<void> {
    event.preventDefault();
    if (this.busy()) return;
    const temporary = this.temporary ?? this.current();
    const problem = firstPasswordProblem(this.pw(), this.pw2(), temporary);
    this.error.set(problem ?? '');
    if (problem) return;
    this.busy.set(true);
    try {
      await this.api.post('/me/password', {
        current_password: temporary,
        new_password: this.pw(),
      });
    } catch (error) {
      this.error.set(firstPasswordErrorKey(errorStatus(error)));
      return;
    } finally {
      this.busy.set(false);
    }
    this.auth.passwordChanged();
    await this.router.navigateByUrl(this.auth.defaultPath());
  }

  protected signOut(): void {
    this.auth.logout('user');
    void this.router.navigateByUrl('/login');
  }
}
