import { Routes } from '@angular/router';

/** Question practice: a book's mistakes, the spaced review and the smart test. */
export const practiceRoutes: Routes = [
  { path: 'book/:bookId/mistakes', loadComponent: () => import('./mistakes.page') },
  { path: 'review', loadComponent: () => import('./review.page') },
  { path: 'smart-test', loadComponent: () => import('./smart-test.page') },
];
