import { TestBed } from '@angular/core/testing';

import { CLOCK, LOCAL_STORAGE } from '../../core/browser-globals';
import { MemoryStorage } from '../../core/testing';
import { CART_KEY, CartService, WISHLIST_KEY, WishlistService } from './saved-lists';

function services(storage: Storage) {
  TestBed.resetTestingModule();
  TestBed.configureTestingModule({
    providers: [
      { provide: LOCAL_STORAGE, useValue: storage },
      { provide: CLOCK, useValue: () => Date.UTC(2026, 0, 2) },
    ],
  });
  return { cart: TestBed.inject(CartService), wishlist: TestBed.inject(WishlistService) };
}

describe('quote list and saved books', () => {
  it('survive a restart in the order the pages show them', () => {
    const storage = new MemoryStorage();
    const first = services(storage);
    first.cart.add('b1', 'Light', 0);
    first.cart.add('b2', 'Numbers', 0);
    first.cart.add('b1', 'Light', 0);
    first.cart.setQty('b2', 40.7);
    first.wishlist.toggle('b1', 'Light', 0);
    first.wishlist.toggle('b2', 'Numbers', 0);

    const again = services(storage);
    expect(again.cart.list().map((i) => [i.bookId, i.qty])).toEqual([
      ['b1', 2],
      ['b2', 40],
    ]);
    expect(again.cart.list().length).toBe(2);
    expect(again.cart.count()).toBe(42);
    expect(again.cart.list()[0].addedAt).toBe('2026-01-02T00:00:00.000Z');
    expect(again.wishlist.list().map((i) => i.bookId)).toEqual(['b2', 'b1']);

    again.wishlist.toggle('b2', 'Numbers', 0);
    again.cart.setQty('b1', 0);
    expect(
      services(storage)
        .wishlist.list()
        .map((i) => i.bookId),
    ).toEqual(['b1']);
    expect(services(storage).cart.list()[0].qty).toBe(1);
  });

  it('read unreadable content as empty and keep working without storage', () => {
    const broken = new MemoryStorage({ [CART_KEY]: '{not json', [WISHLIST_KEY]: '[{"x":1}, 5]' });
    const { cart, wishlist } = services(broken);
    expect(cart.list()).toEqual([]);
    expect(wishlist.list()).toEqual([]);

    const none = services(new MemoryStorage({}, true));
    none.cart.add('b1', 'Light', 0);
    none.wishlist.toggle('b1', 'Light', 0);
    expect(none.cart.has('b1')).toBe(true);
    expect(none.wishlist.count()).toBe(1);
  });
});
