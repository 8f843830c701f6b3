import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { Router, RouterLink } from '@angular/router';

import { AuthService, LoginError } from '../auth.service';
import { LanguagePickerComponent } from '../language-picker';
import { TranslatePipe } from '../t.pipe';
import { CredentialFieldsComponent } from './credential-fields';
import { OtpFieldComponent } from './otp-field';
import { LoginAlert, loginAlert } from './sign-in-rules';
import { ErrorLineComponent } from '../forms/error-line';

/** The general sign-in page. */
@Component({
  selector: 'lmt-login',
  imports: [
    ErrorLineComponent,
    RouterLink,
    LanguagePickerComponent,
    TranslatePipe,
    CredentialFieldsComponent,
    OtpFieldComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './sign-in.css',
  template: `
    <div class="frame">
      <section class="hero">
        <div>
          <p class="word">Quillara</p>
          <p class="lead">
            <em>{{ 'app.tagline' | t }}</em>
          </p>
          <p class="lead">{{ 'app.marginThinks' | t }}</p>
        </div>
        <ul class="foot" role="list">
          <li>· {{ 'login.foot.tutor' | t }}</li>
          <li>· {{ 'login.foot.adaptive' | t }}</li>
          <li>· {{ 'login.foot.privacy' | t }}</li>
        </ul>
      </section>
      <section class="side">
        <header><lmt-language-picker /></header>
        <form (submit)="submit($event)">
          <h1>{{ 'login.title' | t }}</h1>
          <p class="muted">{{ 'login.subtitle' | t }}</p>
          <lmt-error-line testId="login-error" standing>
            @switch (errorKind()) {
              @case ('super_admin_mobile') {
                <strong>{{ 'login.adminMobileTitle' | t }}</strong><br />{{
                  'login.adminMobileText' | t
                }}
              }
              @case ('forbidden') {
                {{ 'login.forbidden' | t }}
              }
              @case ('unreachable') {
                {{ 'login.err.unreachable' | t }}
              }
              @case ('bad_credentials') {
                {{ 'login.failed' | t }}
              }
              @case ('otp_invalid') {
                {{ 'twofa.login.invalid' | t }}
              }
            }
          </lmt-error-line>
          <lmt-credential-fields idPrefix="login" [(email)]="email" [(password)]="password" />
          @if (askCode()) {
            <p class="muted" data-testid="login-otp-hint">{{ 'twofa.login.required' | t }}</p>
            <lmt-otp-field fieldId="login-otp" [(value)]="otp" />
          }
          <button type="submit" class="btn btn-primary submit" [disabled]="busy()">
            {{ (busy() ? 'misc.loading' : 'login.submit') | t }}
          </button>
          <div class="links">
            <a routerLink="/auth/reset">{{ 'login.forgot' | t }}</a>
          </div>
        </form>
      </section>
    </div>
  `,
})
export default class LoginPage {
  private readonly auth = inject(AuthService);
  private readonly router = inject(Router);

  protected readonly email = signal('');
  protected readonly password = signal('');
  protected readonly busy = signal(false);
  protected readonly errorKind = signal<LoginAlert | null>(null);
  protected readonly otp = signal('');
  /** Once the server asked for a code, it is asked for until the page is left. */
  protected readonly askCode = signal(false);

  protected async submit(event: Event): Promise<void> {
    event.preventDefault();
    if (this.busy()) return;
    this.errorKind.set(null);
    this.busy.set(true);
    try {
      await this.auth.login(this.email(), this.password(), this.askCode() ? this.otp() : '');
    } catch (error) {
      const alert = loginAlert(error instanceof LoginError ? error.kind : undefined);
      if (alert === 'otp_required' || alert === 'otp_invalid') {
        this.askCode.set(true);
        this.otp.set('');
      }
      this.errorKind.set(alert === 'otp_required' ? null : alert);
      return;
    } finally {
      this.busy.set(false);
    }
    await this.router.navigateByUrl(this.auth.defaultPath());
  }
}
