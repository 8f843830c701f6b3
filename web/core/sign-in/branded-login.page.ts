import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { ActivatedRoute, Router, RouterLink } from '@angular/router';

import { ApiClient } from '../api-client';
import { AuditLog } from '../audit-log';
import { AuthService, LoginError } from '../auth.service';
import { encodeId } from '../backend';
import { I18nService } from '../i18n.service';
import { LanguagePickerComponent } from '../language-picker';
import { TranslatePipe } from '../t.pipe';
import { SrcDirective } from '../ui/src.directive';
import { CredentialFieldsComponent } from './credential-fields';
import { Tenant, mapTenant } from '../tenant';
import { ThemeService } from '../theme.service';
import { pageLoad } from '../ui/page-load';
import {
  BrandedPublisher,
  brandedLoginErrorKey,
  heroBackground,
  heroImageUrl,
  publisherFromCatalogue,
} from './sign-in-rules';
import { ErrorLineComponent } from '../forms/error-line';

/** A publisher's own sign-in door, `/p/<slug>/login`. */
@Component({
  selector: 'lmt-branded-login',
  imports: [
    ErrorLineComponent,
    RouterLink,
    LanguagePickerComponent,
    TranslatePipe,
    CredentialFieldsComponent,
    SrcDirective,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './sign-in.css',
  styles: `
    .center {
      display: grid;
      place-content: center;
      gap: var(--space-3);
      min-height: 100vh;
      padding: var(--space-5);
      text-align: center;
    }
    .frame {
      grid-template-columns: 1.2fr 1fr;
    }
    .logo {
      max-width: 160px;
      max-height: 64px;
      object-fit: contain;
    }
    .name {
      margin: var(--space-3) 0 0;
      font-weight: 600;
    }
    .powered {
      font-size: var(--fs-sm);
      opacity: 0.75;
    }
    .hero h1 {
      color: inherit;
      font-size: clamp(1.75rem, 4vw, 2.75rem);
    }
    @media (max-width: 820px) {
      .frame {
        grid-template-columns: 1fr;
      }
    }
  `,
  template: `
    @if (loading()) {
      <p class="center muted">{{ 'misc.loading' | t }}</p>
    } @else if (publisher(); as pub) {
      <div class="frame">
        <section class="hero" [style.background]="heroStyle() || null">
          <div>
            @if (logo(); as logo) {
              <img class="logo" data-testid="brand-logo" [lmtSrc]="logo" alt="" />
            }
            <p class="name">{{ pub.name }}</p>
            <p class="powered">
              Powered by Quillara · <em>{{ 'app.marginThinks' | t }}</em>
            </p>
          </div>
          <div>
            <h1>{{ welcome() }}</h1>
            <p class="lead">{{ tagline() }}</p>
          </div>
          <p class="foot">
            {{ 'branded.bookCount' | t: { n: pub.books } }} · {{ 'login.foot.privacy' | t }}
          </p>
        </section>
        <section class="side">
          <header><lmt-language-picker /></header>
          <!-- The workspace's own brand colour dresses its sign-in, over any theme's accent. -->
          <form
            [style.--accent]="brand()?.brandColor || null"
            [style.--accent-dark]="brand()?.brandColorDark || null"
            (submit)="submit($event)"
          >
            <h2>{{ 'login.submit' | t }}</h2>
            <p class="muted">{{ 'branded.signInText' | t: { name: pub.name } }}</p>
            <lmt-error-line [error]="error()" testId="login-error" standing />
            <lmt-credential-fields idPrefix="branded" [(email)]="email" [(password)]="password" />
            <button type="submit" class="btn btn-primary submit" [disabled]="busy()">
              {{ (busy() ? 'misc.loading' : 'login.submit') | t }}
            </button>
            <div class="links">
              <a routerLink="/auth/reset">{{ 'login.forgot' | t }}</a>
              <a routerLink="/login">{{ 'branded.otherLogin' | t }}</a>
            </div>
          </form>
        </section>
      </div>
    } @else {
      <div class="center">
        <h1>{{ 'branded.notFound' | t }}</h1>
        <p>{{ 'branded.notFoundText' | t: { slug } }}</p>
        <p>
          <a routerLink="/login"><span class="dir-arrow">←</span> {{ 'branded.otherLogin' | t }}</a>
        </p>
      </div>
    }
  `,
})
export default class BrandedLoginPage {
  private readonly api = inject(ApiClient);
  private readonly auth = inject(AuthService);
  private readonly audit = inject(AuditLog);
  private readonly i18n = inject(I18nService);
  private readonly theme = inject(ThemeService);
  private readonly router = inject(Router);

  protected readonly slug: string = inject(ActivatedRoute).snapshot.paramMap.get('slug') ?? '';

  /** The publisher named on the page; the load never fails, it names none instead. */
  private readonly page = pageLoad<BrandedPublisher | null>(null, () => this.load());
  protected readonly loading = this.page.loading;
  protected readonly publisher = this.page.value;
  protected readonly brand = signal<Tenant | null>(null);
  protected readonly heroUrl = signal('');
  protected readonly email = signal('');
  protected readonly password = signal('');
  protected readonly busy = signal(false);
  protected readonly error = signal('');

  protected readonly heroStyle = computed(() => heroBackground(this.heroUrl()));
  protected readonly logo = computed(() => logoPath(this.brand()?.logoUrl));
  protected readonly welcome = computed(() => {
    const name = this.publisher()?.name ?? '';
    return this.i18n.pick(this.brand()?.welcomeMessage) || this.i18n.t('branded.welcome', { name });
  });
  protected readonly tagline = computed(
    () => this.i18n.pick(this.brand()?.loginTagline) || this.i18n.t('branded.tagline'),
  );

  /**
   * Catalogue and branding are asked together. The catalogue names the
   * publisher (its workspace and book count); the branding alone names it
   * only when the catalogue answered without any of its books.
   */
  private async load(): Promise<BrandedPublisher | null> {
    const branding = this.api
      .get(`/tenants/by-slug/${encodeId(this.slug)}/branding`)
      .then((reply) => this.adoptBrand(mapTenant(reply)))
      .catch(() => undefined);
    let fromCatalogue: BrandedPublisher | null;
    let catalogueFailed = false;
    try {
      fromCatalogue = publisherFromCatalogue(await this.api.get('/public/marketplace'), this.slug);
    } catch {
      fromCatalogue = null;
      catalogueFailed = true;
    }
    await branding;
    const brand = this.brand();
    if (fromCatalogue) return fromCatalogue;
    return !catalogueFailed && brand
      ? { id: '', slug: this.slug, name: brand.name, books: 0 }
      : null;
  }

  private adoptBrand(brand: Tenant): void {
    this.brand.set(brand);
    if (!this.auth.isAuthenticated()) this.theme.applyTenant(brand);
    this.heroUrl.set(heroImageUrl(brand.heroImage));
  }

  protected async submit(event: Event): Promise<void> {
    event.preventDefault();
    if (this.busy()) return;
    this.error.set('');
    this.busy.set(true);
    const publisherId = this.publisher()?.id ?? '';
    try {
      const session = await this.auth.login(this.email(), this.password());
      const member = session.user.memberships.some((m) => m.tenantId === publisherId);
      if (publisherId && member && session.activeTenantId !== publisherId) {
        this.auth.switchTenant(publisherId);
      }
      this.audit.log('login.branded', { targetKind: 'tenant', targetId: publisherId });
    } catch (error) {
      this.error.set(brandedLoginErrorKey(error instanceof LoginError ? error.kind : undefined));
      return;
    } finally {
      this.busy.set(false);
    }
    await this.router.navigateByUrl(this.auth.defaultPath());
  }
}

/**
 * The logo's source for the media loader: a secure address as it is, or a
 * platform media path (`/media/…`), which is fetched through the API and shown
 * from a local object URL like every other platform image. The packaged
 * client's content policy admits no plain-http image, so neither a direct
 * platform address nor an `http:` logo could show.
 */
function logoPath(url: string | undefined): string {
  if (!url) return '';
  return url.startsWith('https://') || url.startsWith('/media/') ? url : '';
}
