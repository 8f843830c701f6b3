import { ChangeDetectionStrategy, Component, inject, input } from '@angular/core';
import { RouterLink } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { LanguagePickerComponent } from '../../core/language-picker';
import { TranslatePipe } from '../../core/t.pipe';
import { CartService, WishlistService } from './saved-lists';

/**
 * The storefront's page header: the product mark, the links a page names,
 * the language picker and, where asked, the way home or to sign in. The
 * counters show books, not learners, and only when there are any.
 */
@Component({
  selector: 'lmt-store-header',
  imports: [RouterLink, TranslatePipe, LanguagePickerComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: block;
    }
    header {
      display: flex;
      flex-wrap: wrap;
      align-items: center;
      gap: var(--space-2) var(--space-4);
      padding-block: var(--space-3);
    }
    .mark {
      display: inline-flex;
      align-items: center;
      gap: var(--space-2);
      font-weight: 700;
      color: inherit;
      text-decoration: none;
      margin-inline-end: auto;
    }
    .dot {
      inline-size: 0.75rem;
      block-size: 0.75rem;
      border-radius: 50%;
      background: var(--accent);
    }
    nav {
      display: flex;
      flex-wrap: wrap;
      align-items: center;
      gap: var(--space-2) var(--space-4);
    }
    .counter {
      display: inline-block;
      min-inline-size: 1.4em;
      padding-inline: 0.35em;
      margin-inline-start: 0.3em;
      border-radius: 999px;
      background: var(--accent);
      color: var(--paper);
      font-size: var(--fs-xs, 0.75rem);
      text-align: center;
    }
  `,
  template: `
    <header>
      <a class="mark" [routerLink]="markLink()"
        ><span class="dot" aria-hidden="true"></span>Quillara</a
      >
      <nav>
        @if (back()) {
          <a routerLink="/marketplace"><span class="dir-arrow">←</span> {{ 'market.title' | t }}</a>
        }
        @if (pricing()) {
          <a routerLink="/pricing">{{ 'market.pricing' | t }}</a>
        }
        @if (saved()) {
          <a routerLink="/wishlist" data-testid="nav-saved"
            >{{ 'market.saved' | t }}
            @if (wishlist.count()) {
              <span class="counter">{{ wishlist.count() }}</span>
            }
          </a>
        }
        @if (quote()) {
          <a routerLink="/cart" data-testid="nav-quote"
            >{{ 'market.quoteList' | t }}
            @if (cart.list().length) {
              <span class="counter" data-testid="quote-count">{{ cart.list().length }}</span>
            }
          </a>
        }
        <lmt-language-picker />
        @if (home()) {
          @if (auth.isAuthenticated()) {
            <a class="btn btn-sm" [routerLink]="auth.defaultPath()">{{ 'market.myHome' | t }}</a>
          } @else {
            <a class="btn btn-sm btn-primary" routerLink="/login">{{ 'action.login' | t }}</a>
          }
        }
      </nav>
    </header>
  `,
})
export class StoreHeaderComponent {
  protected readonly auth = inject(AuthService);
  protected readonly cart = inject(CartService);
  protected readonly wishlist = inject(WishlistService);

  readonly markLink = input('/');
  readonly back = input(false);
  readonly pricing = input(false);
  readonly saved = input(false);
  readonly quote = input(false);
  readonly home = input(false);
}
