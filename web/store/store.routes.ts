import { Routes } from '@angular/router';

/** Storefront pages of the full application (marketplace, pricing, quote list, wishlist, profiles). */
export const storeRoutes: Routes = [
  {
    path: 'marketplace',
    loadComponent: () => import('./marketplace/marketplace.page'),
    data: { titleKey: 'title.marketplace' },
  },
  {
    path: 'marketplace/:bookId',
    loadComponent: () => import('./marketplace/marketplace-detail.page'),
    data: { titleKey: 'title.marketplace' },
  },
  {
    path: 'cart',
    loadComponent: () => import('./cart/cart.page'),
    data: { titleKey: 'title.cart' },
  },
  {
    path: 'wishlist',
    loadComponent: () => import('./wishlist/wishlist.page'),
    data: { titleKey: 'title.wishlist' },
  },
  {
    path: 'pricing',
    loadComponent: () => import('./pricing/pricing.page'),
    data: { titleKey: 'title.pricing' },
  },
  {
    path: 'u/:slug',
    loadComponent: () => import('./public-pages/public-profile.page'),
    data: { titleKey: 'title.profile' },
  },
];

/**
 * Public publisher pages (`publisher/:slug`): mounted after the studio shell so
 * that a studio child path is never read as a slug.
 */
export const publicPublisherRoutes: Routes = [
  {
    path: 'publisher/:slug',
    loadComponent: () => import('./public-pages/public-publisher.page'),
    data: { titleKey: 'title.publisher' },
  },
];

/** The public web site of a plain browser: the download page and the price overview. */
export const browserStoreRoutes: Routes = [
  {
    path: 'download',
    loadComponent: () => import('./download/download.page'),
    data: { titleKey: 'title.download' },
  },
  {
    path: 'pricing',
    loadComponent: () => import('./pricing/pricing.page'),
    data: { titleKey: 'title.pricing' },
  },
];
