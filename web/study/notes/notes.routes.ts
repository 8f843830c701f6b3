import { Routes } from '@angular/router';

/** The learner's notes and bookmarks across books. */
export const notesRoutes: Routes = [
  { path: 'notes', loadComponent: () => import('./notes.page') },
  { path: 'bookmarks', loadComponent: () => import('./bookmarks.page') },
];
