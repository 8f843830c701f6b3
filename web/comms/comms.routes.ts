import { Routes } from '@angular/router';

/** Messages and calendar, children of every signed-in role's shell. */
export const commsRoutes: Routes = [
  { path: 'messages', loadComponent: () => import('./messaging.page') },
  { path: 'calendar', loadComponent: () => import('./calendar.page') },
];
