import { Routes } from '@angular/router';

/** Work set by the learner's teachers. */
export const assignmentsRoutes: Routes = [
  { path: 'assignments', loadComponent: () => import('./student-assignments.page') },
];
