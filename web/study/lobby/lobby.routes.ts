import { Routes } from '@angular/router';

/** The learner's home inside the study shell. */
export const lobbyRoutes: Routes = [
  { path: '', pathMatch: 'full', loadComponent: () => import('./lobby.page') },
];
