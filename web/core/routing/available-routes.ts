import { Injectable, Pipe, PipeTransform, inject } from '@angular/core';
import { Router } from '@angular/router';

import { routeExists } from './route-exists';

/**
 * The one answer to "does this address have a page yet?", read from the
 * running route table. Navigation lists, cards and shortcuts ask it, so a
 * feature only has to add its route for its links to appear.
 */
@Injectable({ providedIn: 'root' })
export class AvailableRoutes {
  private readonly router = inject(Router);

  has(url: string): boolean {
    return routeExists(this.router.config, url);
  }

  /** The entries whose address has a page, in their order. */
  only<T extends { href: string }>(entries: readonly T[]): T[] {
    return entries.filter((entry) => this.has(entry.href));
  }
}

/** `@if ('/study/badges' | routeAvailable) { <a …> }`: shows a link only once its page exists. */
@Pipe({ name: 'routeAvailable' })
export class RouteAvailablePipe implements PipeTransform {
  private readonly routes = inject(AvailableRoutes);

  transform(url: string): boolean {
    return this.routes.has(url);
  }
}
