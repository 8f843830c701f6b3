import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { RouterLink } from '@angular/router';

import { AuthService } from '../core/auth.service';
import { TranslatePipe } from '../core/t.pipe';
import { StoreHeaderComponent } from './store-header';

/**
 * Where shared profile addresses lead. Learning progress is never public, so
 * the page says so and requests nothing; the slug is not read.
 */
@Component({
  selector: 'lmt-public-profile',
  imports: [RouterLink, TranslatePipe, StoreHeaderComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './store.css',
  template: `
    <div class="store">
      <lmt-store-header />
      <div class="card intro notice" data-testid="profile-private">
        <span class="lock" aria-hidden="true">🔒</span>
        <h1>{{ 'publicProfile.title' | t }}</h1>
        <p class="muted">{{ 'publicProfile.text' | t }}</p>
        <div class="actions">
          @if (auth.isAuthenticated()) {
            <a class="btn btn-primary" [routerLink]="auth.defaultPath()">{{
              'market.myHome' | t
            }}</a>
          } @else {
            <a class="btn btn-primary" routerLink="/login">{{ 'action.login' | t }}</a>
          }
          <a class="btn" routerLink="/marketplace">{{ 'market.title' | t }}</a>
        </div>
      </div>
    </div>
  `,
  styles: `
    .notice {
      max-inline-size: 560px;
      margin-inline: auto;
      text-align: center;
      justify-items: center;
    }
    .lock {
      font-size: var(--fs-3xl);
    }
  `,
})
export default class PublicProfilePage {
  protected readonly auth = inject(AuthService);
}
