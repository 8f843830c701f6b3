import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';

import { BroadcastStore } from './broadcast.store';

/** The band at the top that shows the current broadcast. */
@Component({
  selector: 'lmt-broadcast-banner',
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    .band {
      display: flex;
      align-items: center;
      gap: var(--space-2);
      padding: var(--space-2) var(--page-pad-x);
      background: var(--accent);
      color: #111113;
      font-size: var(--fs-sm);
    }
    .band.warn {
      background: var(--bad);
      color: #fff;
    }
    .band.maintenance {
      background: var(--warn);
      color: var(--paper);
    }
    .text {
      flex: 1;
    }
    button {
      border: 0;
      background: none;
      color: inherit;
      font-size: 1.1rem;
      cursor: pointer;
    }
  `,
  template: `
    @if (store.visible(); as item) {
      <div class="band" [class]="look()" role="status" data-testid="broadcast">
        <span aria-hidden="true">{{ icon() }}</span>
        <span class="text">
          <strong>{{ item.title }}</strong> {{ item.body }} · {{ item.from }}
        </span>
        <button type="button" aria-label="Bu bildirimi kapat" (click)="store.dismiss(item.id)">
          ×
        </button>
      </div>
    }
  `,
})
export class BroadcastBannerComponent {
  protected readonly store = inject(BroadcastStore);
  protected readonly look = computed(() => {
    const kind = this.store.visible()?.kind;
    return kind === 'warn' || kind === 'maintenance' ? kind : 'announcement';
  });
  protected readonly icon = computed(() => {
    const kind = this.look();
    return kind === 'warn' ? '⚠' : kind === 'maintenance' ? '🔧' : '📣';
  });
}
