import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';

import { PickPipe } from '../pick.pipe';
import { platformOrigin } from '../runtime';
import { TranslatePipe } from '../t.pipe';
import { UpdatePhase } from './update-rules';
import { UpdateService } from './update.service';

/** How the band looks in one phase; its text is chosen in the template. */
interface Band {
  /** A problem the user has to act on: announced at once, in the alert colour. */
  alert: boolean;
  /** Progress read out as it changes. */
  live: boolean;
  /** Path of the 24×24 line icon, if any. */
  icon: string | null;
  /** Label key of the install button, shown with "later"; null for no buttons. */
  install: string | null;
}

const BANDS: Partial<Record<UpdatePhase, Band>> = {
  available: { alert: false, live: false, icon: 'M12 19V5M5 12l7-7 7 7', install: 'update.now' },
  downloading: { alert: false, live: true, icon: 'M12 5v14M5 12l7 7 7-7', install: null },
  installing: { alert: false, live: true, icon: 'M21 12a9 9 0 1 1-3-6.7M21 4v5h-5', install: null },
  needs_permission: { alert: true, live: false, icon: null, install: 'update.retry' },
  error: { alert: true, live: false, icon: null, install: 'update.retry' },
};

/**
 * The thin band at the top that offers a newer build and follows its
 * installation. Placed by the root in the native runtimes only.
 */
@Component({
  selector: 'lmt-update-banner',
  imports: [TranslatePipe, PickPipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './update-banner.css',
  templateUrl: './update-banner.html',
})
export class UpdateBannerComponent {
  protected readonly updates = inject(UpdateService);
  protected readonly release = computed(() =>
    this.updates.phase() === 'idle' ? null : this.updates.release(),
  );
  protected readonly bands = BANDS;
  protected readonly desktop = this.updates.kind === 'desktop';
  /** An installed package: the system's software updates install the release. */
  protected readonly packaged = computed(() => this.desktop && this.updates.route() === 'package');
  /** The platform's public download page, opened outside the application. */
  protected readonly downloadPage = `${platformOrigin()}/download`;

  constructor() {
    this.updates.start();
  }
}
