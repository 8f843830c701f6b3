import {
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  computed,
  inject,
  signal,
} from '@angular/core';
import { RouterLink } from '@angular/router';

import { TIMERS, WINDOW } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { TranslatePipe } from '../../core/t.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { CartItem, CartService } from '../shared/saved-lists';
import { StoreHeaderComponent } from '../shared/store-header';
import {
  MAX_SEATS,
  SALES_ADDRESS,
  mailtoLink,
  requestText,
  seatCount,
} from '../shared/store-rules';
import { NumberFieldComponent } from '../../core/forms/number-field';
import { TextareaFieldComponent } from '../../core/forms/textarea-field';

const COPIED_MS = 2_500;

/** The quote list: learners per book, and the request mailed to the sales team. */
@Component({
  selector: 'lmt-cart',
  imports: [
    NumberFieldComponent,
    TextareaFieldComponent,
    RouterLink,
    TranslatePipe,
    EmptyCardComponent,
    StoreHeaderComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: '../shared/store.css',
  templateUrl: './cart.page.html',
})
export default class CartPage {
  private readonly i18n = inject(I18nService);
  private readonly win = inject(WINDOW);
  private readonly timers = inject(TIMERS);
  protected readonly cart = inject(CartService);

  protected readonly maxSeats = MAX_SEATS;
  protected readonly seatCount = seatCount;
  protected readonly salesAddress = SALES_ADDRESS;
  protected readonly copied = signal(false);
  protected readonly copyFailed = signal(false);
  protected readonly request = computed(() =>
    requestText(this.cart.list(), (key, params) => this.i18n.t(key, params)),
  );
  protected readonly mailto = computed(() =>
    mailtoLink(this.i18n.t('cart.mailSubject'), this.request()),
  );

  private copiedTimer: unknown = null;

  constructor() {
    inject(DestroyRef).onDestroy(() => this.timers.clearTimeout(this.copiedTimer));
  }

  /** Stores the accepted count and writes it back, so that a refused entry snaps back. */
  protected setSeats(item: CartItem, value: unknown): void {
    this.cart.setQty(item.bookId, seatCount(value));
  }

  protected async copy(): Promise<void> {
    try {
      await this.win.navigator.clipboard.writeText(`${SALES_ADDRESS}\n\n${this.request()}`);
    } catch {
      this.copyFailed.set(true);
      return;
    }
    this.copyFailed.set(false);
    this.copied.set(true);
    this.timers.clearTimeout(this.copiedTimer);
    this.copiedTimer = this.timers.setTimeout(() => this.copied.set(false), COPIED_MS);
  }
}
