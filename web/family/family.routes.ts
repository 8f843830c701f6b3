import { Routes } from '@angular/router';

/** Children of the parent shell. */
export const parentRoutes: Routes = [{ path: '', children: [] }];

/** Children of the coach shell. */
export const coachRoutes: Routes = [{ path: '', children: [] }];
