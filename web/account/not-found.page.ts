import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { Router, RouterLink } from '@angular/router';

import { AuthService } from '../core/auth.service';
import { WINDOW } from '../core/browser-globals';
import { LanguagePickerComponent } from '../core/language-picker';
import { RouteAvailablePipe } from '../core/routing/available-routes';
import { TranslatePipe } from '../core/t.pipe';

/** Any address that the application does not know. */
@Component({
  selector: 'lmt-not-found',
  imports: [RouterLink, LanguagePickerComponent, RouteAvailablePipe, TranslatePipe],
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
    }
    .word {
      color: var(--ink);
      font-family: var(--font-display);
      font-size: var(--fs-xl);
      font-weight: 600;
      text-decoration: none;
    }
    .dot,
    .code {
      color: var(--accent);
    }
    main {
      max-width: 720px;
      margin: clamp(24px, 8vh, 80px) auto;
      padding-inline: var(--page-pad-x);
    }
    .code {
      margin: 0;
      font-family: var(--font-display);
      font-size: clamp(4rem, 12vw, 7rem);
      font-weight: 600;
      line-height: 1;
    }
    .cards {
      display: grid;
      grid-template-columns: repeat(auto-fit, minmax(200px, 1fr));
      gap: var(--space-3);
      margin-block: var(--space-5);
    }
    .cards a {
      display: grid;
      gap: var(--space-1);
      color: var(--ink);
      text-decoration: none;
    }
    .cards a:hover {
      border-color: var(--accent);
    }
    .cards small {
      color: var(--mute);
    }
  `,
  template: `
    <header class="top">
      <a class="word" routerLink="/">Quillara<span class="dot">.</span></a>
      <lmt-language-picker />
    </header>
    <main>
      <p class="code">404</p>
      <h1>{{ 'notFound.title' | t }}</h1>
      <p class="muted">{{ 'notFound.lead' | t }}</p>
      <div class="cards">
        @if (auth.isAuthenticated()) {
          <a class="card" [routerLink]="auth.defaultPath()">
            <strong>{{ 'market.myHome' | t }}</strong>
            <small>{{ 'notFound.homeHint' | t }}</small>
          </a>
        } @else {
          <a class="card" routerLink="/login">
            <strong>{{ 'action.login' | t }}</strong>
            <small>{{ 'notFound.loginHint' | t }}</small>
          </a>
        }
        @if ('/marketplace' | routeAvailable) {
          <a class="card" routerLink="/marketplace">
            <strong>{{ 'market.title' | t }}</strong>
            <small>{{ 'market.heading' | t }}</small>
          </a>
        }
        @if ('/pricing' | routeAvailable) {
          <a class="card" routerLink="/pricing">
            <strong>{{ 'market.pricing' | t }}</strong>
            <small>{{ 'notFound.pricingHint' | t }}</small>
          </a>
        }
      </div>
      <button type="button" class="btn" (click)="back()">
        <span class="dir-arrow">←</span> {{ 'notFound.back' | t }}
      </button>
    </main>
  `,
})
export default class NotFoundPage {
  protected readonly auth = inject(AuthService);
  private readonly router = inject(Router);
  private readonly win = inject(WINDOW);

  /** One step back when this window has an earlier entry, else the start address. */
  protected back(): void {
    const state: unknown = this.win.history.state;
    const index = (state as { navigationId?: unknown } | null)?.navigationId;
    if (typeof index === 'number' && index > 1) this.win.history.back();
    else void this.router.navigateByUrl('/');
  }
}
