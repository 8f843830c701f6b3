import { Routes } from '@angular/router';

import { browserStoreRoutes } from '../../store/store.routes';
import { legalRoutes, passwordResetRoutes } from './shared.routes';

/**
 * The route table of a plain browser, where the client is only the public
 * download site: every other address leads to the download page.
 */
export const browserRoutes: Routes = [
  ...browserStoreRoutes,
  ...legalRoutes,
  ...passwordResetRoutes,
  { path: '**', redirectTo: 'download' },
];
