import { Routes } from '@angular/router';

import { roleGuard } from '../core/routing/guards';

/** Children of the teaching shell (teachers and school administrators). */
export const teacherRoutes: Routes = [
  { path: '', pathMatch: 'full', redirectTo: 'classes' },
  { path: 'classes', loadComponent: () => import('./classes.page') },
  { path: 'classes/:classId', loadComponent: () => import('./class-detail.page') },
  { path: 'assignments', loadComponent: () => import('./assignments.page') },
  { path: 'grades', loadComponent: () => import('./grades.page') },
  { path: 'reports', loadComponent: () => import('./reports.page') },
  {
    path: 'people',
    canActivate: [roleGuard('school_admin')],
    loadComponent: () => import('../account/people/people.page'),
  },
];
