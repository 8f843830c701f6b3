import { Routes } from '@angular/router';

import { editorPageRedirect } from '../core/routing/redirects';
import { roleGuard } from '../core/routing/guards';

/** Children of the publishing studio shell (publisher owners and editors). */
export const publisherRoutes: Routes = [
  { path: '', pathMatch: 'full', redirectTo: 'overview' },
  // The overview is the studio's home; the shell shows an empty page area until it has content.
  { path: 'overview', children: [] },
  { path: 'curriculum/book/:bookId/page/:pageId', redirectTo: editorPageRedirect },
  { path: 'licenses', loadComponent: () => import('./licenses/licenses.page') },
  { path: 'branding', loadComponent: () => import('./branding/branding.page') },
  {
    path: 'people',
    canActivate: [roleGuard('publisher_owner')],
    loadComponent: () => import('../account/people/people.page'),
  },
];
