import { Injectable, computed, inject, signal } from '@angular/core';

import { CLOCK, LOCAL_STORAGE, readStorage, writeStorage } from '../../core/browser-globals';
import { seatCount } from './store-rules';

/** A book of the quote list: how many learners need it, at a price per learner. */
export interface CartItem {
  bookId: string;
  /** The title in the language that was current when the book was added. */
  title: string;
  price: number;
  qty: number;
  addedAt: string;
}

/** A book saved for later. */
export interface WishlistItem {
  bookId: string;
  title: string;
  price: number;
  addedAt: string;
}

export const CART_KEY = 'lumetra.cart.v1';
export const WISHLIST_KEY = 'lumetra.wishlist.v1';

/** The stored items that have the fields of an item; anything unreadable counts as none. */
function readItems<T extends { bookId: string }>(
  storage: Storage | null,
  key: string,
  withQty: boolean,
): T[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(readStorage(storage, key) ?? '[]');
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  return parsed.flatMap((raw: unknown) => {
    if (typeof raw !== 'object' || raw === null) return [];
    const r = raw as Record<string, unknown>;
    if (typeof r['bookId'] !== 'string' || !r['bookId']) return [];
    const item: Record<string, unknown> = {
      bookId: r['bookId'],
      title: typeof r['title'] === 'string' ? r['title'] : '',
      price: typeof r['price'] === 'number' && Number.isFinite(r['price']) ? r['price'] : 0,
      addedAt: typeof r['addedAt'] === 'string' ? r['addedAt'] : '',
    };
    if (withQty) item['qty'] = seatCount(r['qty']);
    return [item as unknown as T];
  });
}

/**
 * The quote list of this device, in the order books were first added. It is
 * never sent anywhere: the visitor mails it to the sales team.
 */
@Injectable({ providedIn: 'root' })
export class CartService {
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly now = inject(CLOCK);
  private readonly items = signal<CartItem[]>(readItems(this.storage, CART_KEY, true));

  readonly list = this.items.asReadonly();
  /** Learners over all books. */
  readonly count = computed(() => this.items().reduce((sum, item) => sum + item.qty, 0));
  readonly total = computed(() =>
    this.items().reduce((sum, item) => sum + item.price * item.qty, 0),
  );

  has(bookId: string): boolean {
    return this.items().some((item) => item.bookId === bookId);
  }

  /** Adds the book, or one more learner when it is listed already. */
  add(bookId: string, title: string, price: number): void {
    if (this.has(bookId)) {
      this.change((items) =>
        items.map((item) => (item.bookId === bookId ? { ...item, qty: item.qty + 1 } : item)),
      );
      return;
    }
    const addedAt = new Date(this.now()).toISOString();
    this.change((items) => [...items, { bookId, title, price, qty: 1, addedAt }]);
  }

  setQty(bookId: string, n: number): void {
    const qty = Math.max(1, Math.floor(n));
    this.change((items) => items.map((item) => (item.bookId === bookId ? { ...item, qty } : item)));
  }

  remove(bookId: string): void {
    this.change((items) => items.filter((item) => item.bookId !== bookId));
  }

  clear(): void {
    this.change(() => []);
  }

  private change(update: (items: CartItem[]) => CartItem[]): void {
    this.items.update(update);
    writeStorage(this.storage, CART_KEY, JSON.stringify(this.items()));
  }
}

/** The books saved on this device, most recently saved first. */
@Injectable({ providedIn: 'root' })
export class WishlistService {
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly now = inject(CLOCK);
  private readonly items = signal<WishlistItem[]>(readItems(this.storage, WISHLIST_KEY, false));

  readonly list = this.items.asReadonly();
  readonly count = computed(() => this.items().length);

  has(bookId: string): boolean {
    return this.items().some((item) => item.bookId === bookId);
  }

  /** Unsaves a saved book; otherwise saves it at the top. */
  toggle(bookId: string, title: string, price: number): void {
    if (this.has(bookId)) {
      this.remove(bookId);
      return;
    }
    const addedAt = new Date(this.now()).toISOString();
    this.change((items) => [{ bookId, title, price, addedAt }, ...items]);
  }

  remove(bookId: string): void {
    this.change((items) => items.filter((item) => item.bookId !== bookId));
  }

  clear(): void {
    this.change(() => []);
  }

  private change(update: (items: WishlistItem[]) => WishlistItem[]): void {
    this.items.update(update);
    writeStorage(this.storage, WISHLIST_KEY, JSON.stringify(this.items()));
  }
}
