import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';

import { PickPipe } from '../pick.pipe';
import { PLATFORM_ORIGIN } from '../runtime';
import { TranslatePipe } from '../t.pipe';
import { UpdateService } from './update.service';

/**
 * The thin band at the top that offers a newer build and follows its
 * installation. Placed by the root in the native runtimes only.
 */
@Component({
  selector: 'lmt-update-banner',
  imports: [TranslatePipe, PickPipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    .band {
      display: flex;
      align-items: center;
      gap: var(--space-3, 0.75rem);
      padding: var(--space-2, 0.5rem) var(--page-pad-x, 1rem);
      background: #111113;
      color: #faf8f4;
      border-bottom: 2px solid var(--accent);
      font-size: var(--fs-sm, 0.875rem);
      animation: slide-in 0.25s ease-out;
    }
    .band.alert {
      border-bottom-color: var(--bad);
    }
    @keyframes slide-in {
      from {
        transform: translateY(-100%);
      }
      to {
        transform: translateY(0);
      }
    }
    svg {
      flex: none;
      width: 1.25rem;
      height: 1.25rem;
    }
    .body {
      flex: 1;
      display: flex;
      flex-direction: column;
      gap: 0.25rem;
      min-width: 0;
    }
    .notes {
      opacity: 0.8;
    }
    .bar {
      height: 4px;
      border-radius: 2px;
      background: rgba(250, 248, 244, 0.2);
      overflow: hidden;
    }
    .bar > div {
      height: 100%;
      background: var(--accent);
      transition: width 0.3s linear;
    }
    a {
      color: inherit;
    }
    button {
      border-radius: 999px;
      padding: 0.35rem 0.9rem;
      font: inherit;
      cursor: pointer;
    }
    .primary {
      border: 0;
      background: var(--accent);
      color: #111113;
      font-weight: 600;
    }
    .later {
      border: 1px solid rgba(250, 248, 244, 0.5);
      background: transparent;
      color: #faf8f4;
    }
  `,
  template: `
    @if (release(); as rel) {
      @switch (updates.phase()) {
        @case ('available') {
          <div class="band" role="status" data-testid="update-banner" data-phase="available">
            <svg
              viewBox="0 0 24 24"
              aria-hidden="true"
              fill="none"
              stroke="currentColor"
              stroke-width="2"
              stroke-linecap="round"
              stroke-linejoin="round"
            >
              <path d="M12 19V5M5 12l7-7 7 7" />
            </svg>
            <div class="body">
              <strong>{{ 'update.ready' | t: { v: rel.version } }}</strong>
              @if (rel.notes) {
                <span class="notes">{{ rel.notes | pick }}</span>
              }
            </div>
            <button type="button" class="primary" (click)="updates.install()">
              {{ 'update.now' | t }}
            </button>
            <button type="button" class="later" (click)="updates.later()">
              {{ 'update.later' | t }}
            </button>
          </div>
        }
        @case ('downloading') {
          <div
            class="band"
            role="status"
            aria-live="polite"
            data-testid="update-banner"
            data-phase="downloading"
          >
            <svg
              viewBox="0 0 24 24"
              aria-hidden="true"
              fill="none"
              stroke="currentColor"
              stroke-width="2"
              stroke-linecap="round"
              stroke-linejoin="round"
            >
              <path d="M12 5v14M5 12l7 7 7-7" />
            </svg>
            <div class="body">
              <span>{{ 'update.downloading' | t: { v: rel.version, p: updates.percent() } }}</span>
              <div
                class="bar"
                role="progressbar"
                aria-valuemin="0"
                aria-valuemax="100"
                [attr.aria-valuenow]="updates.percent()"
              >
                <div [style.width.%]="updates.percent()"></div>
              </div>
            </div>
          </div>
        }
        @case ('installing') {
          <div
            class="band"
            role="status"
            aria-live="polite"
            data-testid="update-banner"
            data-phase="installing"
          >
            <svg
              viewBox="0 0 24 24"
              aria-hidden="true"
              fill="none"
              stroke="currentColor"
              stroke-width="2"
              stroke-linecap="round"
              stroke-linejoin="round"
            >
              <path d="M21 12a9 9 0 1 1-3-6.7M21 4v5h-5" />
            </svg>
            <div class="body">
              {{ (desktop ? 'update.restarting' : 'update.installer') | t }}
            </div>
          </div>
        }
        @case ('needs_permission') {
          <div
            class="band alert"
            role="alert"
            data-testid="update-banner"
            data-phase="needs_permission"
          >
            <div class="body">
              <strong>{{ 'update.permissionTitle' | t }}</strong>
              <span>{{ 'update.permissionHelp' | t }}</span>
            </div>
            <button type="button" class="primary" (click)="updates.install()">
              {{ 'update.retry' | t }}
            </button>
            <button type="button" class="later" (click)="updates.later()">
              {{ 'update.later' | t }}
            </button>
          </div>
        }
        @case ('error') {
          <div class="band alert" role="alert" data-testid="update-banner" data-phase="error">
            <div class="body">
              <strong>{{ 'update.failed' | t }}</strong>
              @if (desktop) {
                <span>
                  {{ 'update.failedHelp' | t }}
                  <a [href]="downloadPage" target="_blank" rel="noopener">{{ downloadPage }}</a>
                </span>
              }
            </div>
            <button type="button" class="primary" (click)="updates.install()">
              {{ 'update.retry' | t }}
            </button>
            <button type="button" class="later" (click)="updates.later()">
              {{ 'update.later' | t }}
            </button>
          </div>
        }
      }
    }
  `,
})
export class UpdateBannerComponent {
  protected readonly updates = inject(UpdateService);
  protected readonly release = computed(() =>
    this.updates.phase() === 'idle' ? null : this.updates.release(),
  );
  protected readonly desktop = this.updates.kind === 'desktop';
  /** The platform's public download page, opened outside the application. */
  protected readonly downloadPage = `${PLATFORM_ORIGIN}/download`;

  constructor() {
    this.updates.start();
  }
}
