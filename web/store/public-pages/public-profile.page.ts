import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
import { ActivatedRoute, RouterLink } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { errorStatus } from '../../core/backend';
import { TranslatePipe } from '../../core/t.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { RetryCardComponent } from '../../core/ui/retry-card';
import { PublicPagesService, PublicProfile } from '../shared/public-pages.service';
import { StoreHeaderComponent } from '../shared/store-header';

/** A hidden profile reads exactly like an unknown one; other failures can be retried. */
type Loaded = { profile: PublicProfile } | { missing: true };

/**
 * What a person chose to show at a shared profile address. Learning progress
 * is never part of it; a profile that is not public shows a notice that says so.
 */
@Component({
  selector: 'lmt-public-profile',
  imports: [
    RouterLink,
    TranslatePipe,
    LoadingLineComponent,
    RetryCardComponent,
    StoreHeaderComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: '../shared/store.css',
  template: `
    <div class="store">
      <lmt-store-header />
      @if (load.loading()) {
        <lmt-loading-line />
      } @else if (load.failed()) {
        <lmt-retry-card
          heading="market.loadFailedTitle"
          message="market.loadFailed"
          (retry)="load.reload()"
        />
      } @else if (profile(); as person) {
        <section class="hero-line">
          <span class="round" aria-hidden="true">{{ initial() }}</span>
          <div class="intro">
            <p class="eyebrow">{{ 'title.profile' | t }}</p>
            <h1 dir="auto" data-testid="profile-name">{{ person.displayName }}</h1>
            @if (person.headline) {
              <p class="muted" dir="auto">{{ person.headline }}</p>
            }
          </div>
        </section>
        @if (person.about) {
          <section class="about">
            <p dir="auto" data-testid="profile-about">{{ person.about }}</p>
          </section>
        }
        @if (person.publishers.length > 0) {
          <section class="intro">
            <h2>{{ 'publicProfile.publishers' | t }}</h2>
            <ul class="links">
              @for (publisher of person.publishers; track publisher.slug) {
                <li>
                  <a dir="auto" [routerLink]="['/publisher', publisher.slug]">{{
                    publisher.name
                  }}</a>
                </li>
              }
            </ul>
          </section>
        }
      } @else {
        <div class="card intro notice" data-testid="profile-private">
          <span class="lock" aria-hidden="true">🔒</span>
          <h1>{{ 'publicProfile.title' | t }}</h1>
          <p class="muted">{{ 'publicProfile.notFound' | t }}</p>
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
      }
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
    .links {
      display: flex;
      flex-wrap: wrap;
      gap: var(--space-2) var(--space-4);
      margin: 0;
      padding: 0;
      list-style: none;
    }
  `,
})
export default class PublicProfilePage {
  private readonly service = inject(PublicPagesService);
  protected readonly auth = inject(AuthService);

  /** Read from the address at once: the first load starts before inputs are bound. */
  private readonly slug = inject(ActivatedRoute).snapshot.paramMap.get('slug') ?? '';

  protected readonly load = pageLoad<Loaded>({ missing: true }, () => this.fetch());
  protected readonly profile = computed(() => {
    const loaded = this.load.value();
    return 'profile' in loaded ? loaded.profile : null;
  });
  protected readonly initial = computed(() => [...(this.profile()?.displayName ?? '')][0] ?? '');

  private async fetch(): Promise<Loaded> {
    try {
      return { profile: await this.service.profile(this.slug) };
    } catch (error) {
      if (errorStatus(error) === 404) return { missing: true };
      throw error;
    }
  }
}
