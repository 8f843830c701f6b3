import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { Router } from '@angular/router';

import { AuthService } from '../auth.service';
import { TranslatePipe } from '../t.pipe';

/** What platform administrators see: administration lives in a separate console app. */
@Component({
  selector: 'lmt-console-notice',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: grid;
      place-items: center;
      min-height: 100vh;
      padding: var(--space-5);
    }
    .card {
      max-width: 520px;
      text-align: center;
    }
    .shield {
      margin: 0;
      font-size: 3rem;
    }
  `,
  template: `
    <section class="card">
      <p class="shield" aria-hidden="true">🛡️</p>
      <h1>{{ 'platform.console.title' | t }}</h1>
      <p class="muted">{{ 'platform.console.text' | t }}</p>
      <button type="button" class="btn btn-primary" (click)="signOut()">
        {{ 'platform.console.logout' | t }}
      </button>
    </section>
  `,
})
export default class ConsoleNoticePage {
  private readonly auth = inject(AuthService);
  private readonly router = inject(Router);

  protected signOut(): void {
    this.auth.logout('user');
    void this.router.navigateByUrl('/login');
  }
}
