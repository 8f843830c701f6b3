import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { RouterOutlet } from '@angular/router';

import { WINDOW } from './browser-globals';
import { BroadcastBannerComponent } from './chrome/broadcast-banner';
import { DesktopDownloads } from './chrome/desktop-downloads';
import { InstallBannerComponent } from './chrome/install-banner';
import { MobileIntegration } from './chrome/mobile-integration';
import { NotificationService } from './chrome/notification.service';
import { ShortcutsModalComponent } from './chrome/shortcuts-modal';
import { ToastsComponent } from './chrome/toasts';
import { isNativeRuntime, runtimeKind } from './runtime';
import { UpdateBannerComponent } from './update/update-banner';

/**
 * Root of the client. In the desktop host and the mobile shell the routed
 * page is surrounded by the application chrome; the browser edition (the
 * public download site) shows the page and the install offer only.
 */
@Component({
  selector: 'lmt-root',
  imports: [
    RouterOutlet,
    BroadcastBannerComponent,
    InstallBannerComponent,
    ShortcutsModalComponent,
    ToastsComponent,
    UpdateBannerComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (native) {
      <lmt-update-banner />
      <lmt-broadcast-banner />
      <router-outlet />
      <lmt-toasts />
      <lmt-shortcuts-modal />
    } @else {
      <router-outlet />
      <lmt-install-banner />
    }
  `,
})
export class AppComponent {
  protected readonly native = isNativeRuntime(runtimeKind(inject(WINDOW)));

  constructor() {
    inject(NotificationService);
    inject(MobileIntegration).attach();
    inject(DesktopDownloads).attach();
  }
}
