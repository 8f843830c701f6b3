import { Routes } from '@angular/router';

/** Storefront pages of the full application (marketplace, pricing, quote list, wishlist, profiles). */
export const storeRoutes: Routes = [];

/**
 * Public publisher pages (`publisher/:slug`): mounted after the studio shell so
 * that a studio child path is never read as a slug.
 */
export const publicPublisherRoutes: Routes = [];
