import { Routes } from '@angular/router';

/** Progress, badges and the learner's profile. */
export const progressRoutes: Routes = [
  { path: 'progress', loadComponent: () => import('./progress.page') },
  // A book's summary became part of the progress page.
  { path: 'book/:bookId/summary', redirectTo: '/study/progress' },
  { path: 'badges', loadComponent: () => import('./badges.page') },
  { path: 'profile', loadComponent: () => import('./student-profile.page') },
];
