import {
  ApplicationConfig,
  inject,
  isDevMode,
  provideAppInitializer,
  provideBrowserGlobalErrorListeners,
} from '@angular/core';
import {
  TitleStrategy,
  provideRouter,
  withComponentInputBinding,
  withViewTransitions,
} from '@angular/router';
import { provideServiceWorker } from '@angular/service-worker';

import { AccessibilityService } from '../account/accessibility.service';
import { routesFor } from './app.routes';
import { AuthService } from './auth.service';
import { HOST_BRIDGE } from './host-bridge';
import { LOCAL_STORAGE } from './browser-globals';
import { MOBILE_SHELL, mobileSecureStore } from './chrome/mobile-shell';
import { I18nService } from './i18n.service';
import { ScrollMemory } from './routing/scroll-memory';
import { WindowTitleStrategy } from './routing/window-title';
import { runtimeKind } from './runtime';
import { SECURE_STORE, hostSecureStore } from './secure-store';
import { ThemeService } from './theme.service';
import { USER_AVATAR } from './shell/user-avatar';
import { LearnerPrefsService } from './learner-prefs.service';

const kind = runtimeKind();

export const appConfig: ApplicationConfig = {
  providers: [
    provideBrowserGlobalErrorListeners(),
    provideRouter(routesFor(kind), withComponentInputBinding(), withViewTransitions()),
    { provide: TitleStrategy, useExisting: WindowTitleStrategy },
    // The session copy goes to the mobile shell's secure preferences there, else to the host.
    {
      provide: SECURE_STORE,
      useFactory: () => {
        const shell = inject(MOBILE_SHELL);
        return shell
          ? mobileSecureStore(shell, inject(LOCAL_STORAGE))
          : hostSecureStore(inject(HOST_BRIDGE));
      },
    },
    // Only the browser edition works offline through the cache worker.
    provideServiceWorker('ngsw-worker.js', {
      enabled: kind === 'browser' && !isDevMode(),
      registrationStrategy: 'registerWhenStable:30000',
    }),
    // The first screen renders in the stored language and direction.
    provideAppInitializer(() => inject(I18nService).bootstrap()),
    // The first route decision sees the restored session, native secure copy included.
    provideAppInitializer(() => inject(AuthService).restored),
    // The shells show the avatar the learner chose on this device.
    { provide: USER_AVATAR, useFactory: () => inject(LearnerPrefsService).avatar },
    // The workspace theme follows the session from the start, and the device's
    // accessibility choices apply from the first screen.
    provideAppInitializer(() => {
      inject(ThemeService);
      inject(AccessibilityService);
      // A new page starts at the top; back and forward return to their place.
      inject(ScrollMemory);
    }),
  ],
};
