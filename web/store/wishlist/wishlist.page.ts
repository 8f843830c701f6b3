import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { RouterLink } from '@angular/router';

import { DAY_MONTH_YEAR, formatTime } from '../../core/dates';
import { I18nService } from '../../core/i18n.service';
import { TranslatePipe } from '../../core/t.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { CartService, WishlistItem, WishlistService } from '../shared/saved-lists';
import { StoreHeaderComponent } from '../shared/store-header';

/** The books saved on this device, most recent first. */
@Component({
  selector: 'lmt-wishlist',
  imports: [RouterLink, TranslatePipe, EmptyCardComponent, StoreHeaderComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: '../shared/store.css',
  template: `
    <div class="store">
      <lmt-store-header [back]="true" [quote]="true" />
      <div class="intro">
        <h1>{{ 'wishlist.title' | t }}</h1>
        <p class="muted">{{ 'wishlist.lead' | t }}</p>
      </div>
      @if (wishlist.list().length === 0) {
        <lmt-empty-card emoji="♡" testId="wishlist-empty">
          <h2>{{ 'wishlist.emptyTitle' | t }}</h2>
          <p class="muted">{{ 'wishlist.emptyText' | t }}</p>
          <a class="btn btn-primary" routerLink="/marketplace">{{ 'cart.browse' | t }}</a>
        </lmt-empty-card>
      } @else {
        <ul class="rows">
          @for (item of wishlist.list(); track item.bookId) {
            <li class="row" data-testid="wishlist-row">
              <span class="grow">
                <a dir="auto" [routerLink]="['/marketplace', item.bookId]">{{ item.title }}</a>
                <br />
                <span class="small muted">{{
                  'wishlist.savedOn' | t: { date: savedOn(item) }
                }}</span>
              </span>
              @if (cart.has(item.bookId)) {
                <a class="btn btn-sm" routerLink="/cart">✓ {{ 'market.inList' | t }}</a>
              } @else {
                <button
                  type="button"
                  class="btn btn-sm btn-primary"
                  (click)="cart.add(item.bookId, item.title, 0)"
                >
                  {{ 'market.addToList' | t }}
                </button>
              }
              <button
                type="button"
                class="btn btn-sm btn-ghost"
                (click)="wishlist.remove(item.bookId)"
              >
                {{ 'wishlist.remove' | t }}
              </button>
            </li>
          }
        </ul>
      }
    </div>
  `,
})
export default class WishlistPage {
  private readonly i18n = inject(I18nService);
  protected readonly cart = inject(CartService);
  protected readonly wishlist = inject(WishlistService);

  protected savedOn(item: WishlistItem): string {
    return formatTime(item.addedAt, this.i18n.lang(), DAY_MONTH_YEAR);
  }
}
