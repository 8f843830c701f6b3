import { Routes } from '@angular/router';

import { availableGroups, navGroups } from '../shell/shell-rules';
import { nativeRoutes } from './native.routes';
import { routeExists } from './route-exists';

const page = () => Promise.resolve(class {});

/** A small table with each kind of entry the real tables use. */
const table: Routes = [
  { path: 'login', loadComponent: page },
  { path: 'legal', pathMatch: 'full', redirectTo: 'legal/privacy' },
  { path: 'legal/:slug', loadComponent: page },
  { path: 'platform', pathMatch: 'full', loadComponent: page },
  { path: 'platform', children: [{ path: '**', redirectTo: '/platform' }] },
  {
    path: 'study',
    loadComponent: page,
    children: [
      { path: '', pathMatch: 'full', loadComponent: page },
      { path: 'book/:bookId/mistakes', loadComponent: page },
      { path: 'book/:bookId', loadComponent: page },
    ],
  },
  { path: 'parent', loadComponent: page, children: [{ path: '', children: [] }] },
  { path: 'shop', loadChildren: () => Promise.resolve([]) },
  { path: '**', loadComponent: page },
];

describe('which addresses have a page', () => {
  it.each([
    ['a page', '/login', true],
    ['a page with a query and a fragment', '/login?next=x#top', true],
    ['a parameter segment', '/legal/terms', true],
    ['a redirect', '/legal', true],
    ['a full-match page', '/platform', true],
    ['a catch-all that redirects', '/platform/users/7', true],
    ['a shell’s empty child', '/study', true],
    ['a deeper child before a shorter one', '/study/book/b1/mistakes', true],
    ['a child with a parameter', '/study/book/b1', true],
    ['a landing page without content', '/parent', true],
    ['a feature loaded on demand', '/shop/cart', true],
    ['a missing child of a shell', '/study/live-quiz', false],
    ['a deeper address than any child', '/study/book/b1/mistakes/2', false],
    ['below a landing page', '/parent/messages', false],
    ['a missing top-level address', '/marketplace', false],
    ['more segments than a page has', '/login/again', false],
  ])('%s: %s → %s', (_name, url, expected) => {
    expect(routeExists(table, url)).toBe(expected);
  });

  it('reads the application’s own table: built pages pass, pages to come do not', () => {
    for (const url of [
      '/study',
      '/study/notes',
      '/study/progress',
      '/study/settings',
      '/study/account',
      '/login',
      '/legal',
    ]) {
      expect(routeExists(nativeRoutes, url), url).toBe(true);
    }
    for (const url of ['/study/no-such-page']) {
      expect(routeExists(nativeRoutes, url), url).toBe(false);
    }
  });
});

describe('sidebar navigation', () => {
  it('keeps only the items with a page and drops groups left empty', () => {
    const exists = (href: string) => href === '/publisher/overview';
    expect(availableGroups(navGroups('publisher_owner'), exists)).toEqual([
      {
        key: 'publisher',
        labelKey: 'nav.publisher',
        items: [{ href: '/publisher/overview', icon: 'home', labelKey: 'nav.overview' }],
      },
    ]);
  });
});
