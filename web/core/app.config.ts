import {
  ApplicationConfig,
  inject,
  provideAppInitializer,
  provideBrowserGlobalErrorListeners,
} from '@angular/core';
import { provideRouter } from '@angular/router';

import { routes } from './app.routes';
import { AuthService } from './auth.service';
import { I18nService } from './i18n.service';
import { ThemeService } from './theme.service';

export const appConfig: ApplicationConfig = {
  providers: [
    provideBrowserGlobalErrorListeners(),
    provideRouter(routes),
    // The first screen renders in the stored language and direction.
    provideAppInitializer(() => inject(I18nService).bootstrap()),
    // The first route decision sees the restored session, native secure copy included.
    provideAppInitializer(() => inject(AuthService).restored),
    // The workspace theme follows the session from the start.
    provideAppInitializer(() => {
      inject(ThemeService);
    }),
  ],
};
