import { Routes } from '@angular/router';

import { legalRoutes, passwordResetRoutes } from './shared.routes';

/**
 * The route table of a plain browser, where the client is only the public
 * download site: every other address leads to the download page.
 */
export const browserRoutes: Routes = [
  // The storefront's DownloadPage mounts here (title.download).
  { path: 'download', children: [], data: { titleKey: 'title.download' } },
  ...legalRoutes,
  ...passwordResetRoutes,
  { path: '**', redirectTo: 'download' },
];
