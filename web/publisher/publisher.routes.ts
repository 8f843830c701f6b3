import { Routes } from '@angular/router';

import { editorPageRedirect } from '../core/routing/redirects';

/** Children of the publishing studio shell (publisher owners and editors). */
export const publisherRoutes: Routes = [
  { path: '', pathMatch: 'full', redirectTo: 'overview' },
  // The overview is the studio's home; the shell shows an empty page area until it has content.
  { path: 'overview', children: [] },
  { path: 'curriculum', loadComponent: () => import('./curriculum.page') },
  { path: 'curriculum/book/:bookId/page/:pageId', redirectTo: editorPageRedirect },
  { path: 'curriculum/book/:bookId', loadComponent: () => import('./book-editor.page') },
  { path: 'questions', loadComponent: () => import('./question-bank.page') },
  // people: extra guard roleGuard('publisher_owner')
];
