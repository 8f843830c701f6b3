import { Routes } from '@angular/router';

import { editorPageRedirect } from '../core/routing/redirects';
import { BRANDING_ROLES } from '../core/shell/shell-rules';
import { roleGuard, unsavedEditsGuard } from '../core/routing/guards';

/** Children of the publishing studio shell (publisher owners and editors). */
export const publisherRoutes: Routes = [
  { path: '', pathMatch: 'full', redirectTo: 'overview' },
  { path: 'overview', loadComponent: () => import('./overview/overview.page') },
  { path: 'wizard', loadComponent: () => import('./wizard/wizard.page') },
  { path: 'audio-studio', loadComponent: () => import('./audio-studio/audio-studio.page') },
  { path: 'analytics', loadComponent: () => import('./analytics/analytics.page') },
  { path: 'ai-cockpit', loadComponent: () => import('./ai-cockpit/ai-cockpit.page') },
  { path: 'curriculum', loadComponent: () => import('./curriculum/curriculum.page') },
  { path: 'curriculum/book/:bookId/page/:pageId', redirectTo: editorPageRedirect },
  {
    path: 'curriculum/book/:bookId',
    canDeactivate: [unsavedEditsGuard],
    loadComponent: () => import('./book-editor/book-editor.page'),
  },
  // The book as its learners will read it, drafts included; nothing is saved.
  {
    path: 'preview/:bookId',
    data: { preview: true },
    loadComponent: () => import('../study/reader/cloud-reader.page'),
  },
  { path: 'questions', loadComponent: () => import('./question-bank/question-bank.page') },
  { path: 'licenses', loadComponent: () => import('./licenses/licenses.page') },
  {
    path: 'branding',
    canActivate: [roleGuard(...BRANDING_ROLES)],
    loadComponent: () => import('./branding/branding.page'),
  },
  {
    path: 'people',
    canActivate: [roleGuard('publisher_owner')],
    loadComponent: () => import('../account/people/people.page'),
  },
];
