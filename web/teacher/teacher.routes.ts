import { Routes } from '@angular/router';

/** Children of the teaching shell (teachers and school administrators). */
export const teacherRoutes: Routes = [
  { path: '', pathMatch: 'full', redirectTo: 'classes' },
  { path: 'classes', loadComponent: () => import('./classes.page') },
  { path: 'classes/:classId', loadComponent: () => import('./class-detail.page') },
  { path: 'assignments', loadComponent: () => import('./assignments.page') },
  { path: 'grades', loadComponent: () => import('./grades.page') },
  { path: 'reports', loadComponent: () => import('./reports.page') },
  // people: extra guard roleGuard('school_admin')
];
