import { Route, Routes } from '@angular/router';

/** Where matching an address against one route ends. */
type Outcome = 'page' | 'not-found' | 'no-match';

function segmentsOf(path: string): string[] {
  return path.split('/').filter((segment) => segment !== '');
}

function matchRoute(route: Route, segments: readonly string[]): Outcome {
  if (route.matcher) return 'no-match';
  if (route.path === '**') {
    // A catch-all that redirects keeps the user inside a section; one that
    // shows a component is the not-found page.
    return route.redirectTo !== undefined ? 'page' : 'not-found';
  }
  const parts = segmentsOf(route.path ?? '');
  if (parts.length > segments.length) return 'no-match';
  for (let i = 0; i < parts.length; i++) {
    if (!parts[i].startsWith(':') && parts[i] !== segments[i]) return 'no-match';
  }
  const rest = segments.slice(parts.length);
  if (route.pathMatch === 'full' && rest.length > 0) return 'no-match';
  if (route.redirectTo !== undefined) return 'page';
  if (route.children) {
    if (route.children.length === 0) return rest.length === 0 ? 'page' : 'no-match';
    return matchTable(route.children, rest);
  }
  // A feature loaded on demand owns every address below its path.
  if (route.loadChildren) return 'page';
  return rest.length === 0 ? 'page' : 'no-match';
}

function matchTable(routes: Routes, segments: readonly string[]): Outcome {
  for (const route of routes) {
    const outcome = matchRoute(route, segments);
    // Like the router, a route whose children do not match gives way to the next one.
    if (outcome !== 'no-match') return outcome;
  }
  return 'no-match';
}

/**
 * Whether an address leads to a page of the route table rather than to the
 * not-found page. Links, tabs, cards and shortcuts are shown only for
 * addresses that pass, so a feature's link appears once its route is added.
 * Guards and redirect targets are not followed: a redirect counts as a page.
 */
export function routeExists(routes: Routes, url: string): boolean {
  const path = url.split(/[?#]/)[0];
  return matchTable(routes, segmentsOf(path)) === 'page';
}
