import { Routes } from '@angular/router';

/** Settings, account and search, children of every signed-in role's shell. */
export const accountRoutes: Routes = [];
