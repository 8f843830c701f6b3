import { Routes } from '@angular/router';

/** Password reset, open to everyone in both route tables. */
export const passwordResetRoutes: Routes = [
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
];

/** The legal documents, open to everyone in both route tables. */
export const legalRoutes: Routes = [
  { path: 'legal', pathMatch: 'full', redirectTo: 'legal/privacy' },
  {
    path: 'legal/:slug',
    loadComponent: () => import('../../account/legal.page'),
    data: { titleKey: 'title.legal' },
  },
];
