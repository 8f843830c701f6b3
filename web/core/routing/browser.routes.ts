import { Routes } from '@angular/router';

/**
 * The route table of a plain browser, where the client is only the public
 * download site: every other address leads to the download page.
 */
export const browserRoutes: Routes = [
  // The storefront's DownloadPage mounts here (title.download).
  { path: 'download', children: [], data: { titleKey: 'title.download' } },
  { path: 'legal', pathMatch: 'full', redirectTo: 'legal/privacy' },
  {
    path: 'legal/:slug',
    loadComponent: () => import('../../account/legal.page'),
    data: { titleKey: 'title.legal' },
  },
  {
    path: 'auth/reset',
    loadComponent: () => import('../sign-in/password-reset.page'),
    data: { titleKey: 'title.passwordReset' },
  },
  {
    path: 'auth/reset/:token',
    loadComponent: () => import('../sign-in/password-reset.page'),
    data: { titleKey: 'title.newPassword' },
  },
  { path: '**', redirectTo: 'download' },
];
