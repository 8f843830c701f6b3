import { Routes } from '@angular/router';

/** Children of the parent shell. */
export const parentRoutes: Routes = [
  { path: '', pathMatch: 'full', loadComponent: () => import('./parent-dashboard.page') },
  { path: 'weekly-report', loadComponent: () => import('./weekly-report.page') },
];

/** Children of the coach shell. */
export const coachRoutes: Routes = [
  { path: '', pathMatch: 'full', loadComponent: () => import('./coach-dashboard.page') },
  { path: 'report', loadComponent: () => import('./weekly-report.page') },
];
