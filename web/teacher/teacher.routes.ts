import { Routes } from '@angular/router';

import { roleGuard } from '../core/routing/guards';

/** Children of the teaching shell (teachers and school administrators). */
export const teacherRoutes: Routes = [
  { path: '', pathMatch: 'full', redirectTo: 'classes' },
  { path: 'classes', loadComponent: () => import('./classes/classes.page') },
  { path: 'classes/:classId', loadComponent: () => import('./classes/class-detail.page') },
  { path: 'assignments', loadComponent: () => import('./assignments/assignments.page') },
  { path: 'grades', loadComponent: () => import('./grades/grades.page') },
  { path: 'reports', loadComponent: () => import('./reports/reports.page') },
  {
    path: 'people',
    canActivate: [roleGuard('school_admin')],
    loadComponent: () => import('../account/people/people.page'),
  },
];
