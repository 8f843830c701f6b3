import { Routes } from '@angular/router';

/** Settings, account and search, children of every signed-in role's shell. */
export const accountRoutes: Routes = [
  {
    path: 'settings',
    loadComponent: () => import('./settings.page'),
    data: { titleKey: 'settings.title' },
  },
  {
    path: 'account',
    loadComponent: () => import('./account.page'),
    data: { titleKey: 'account.title' },
  },
  {
    path: 'search',
    loadComponent: () => import('./search.page'),
    data: { titleKey: 'title.search' },
  },
];
