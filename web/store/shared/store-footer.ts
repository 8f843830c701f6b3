import { ChangeDetectionStrategy, Component } from '@angular/core';
import { RouterLink } from '@angular/router';

import { TranslatePipe } from '../../core/t.pipe';

/** The storefront's footer: the year and operator, then pricing and the legal pages. */
@Component({
  selector: 'lmt-store-footer',
  imports: [RouterLink, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './store.css',
  template: `
    <footer class="small muted">
      <span>© {{ year }} Quillara Learning</span>
      <a routerLink="/pricing">{{ 'market.pricing' | t }}</a>
      <a routerLink="/legal/privacy">{{ 'market.privacy' | t }}</a>
      <a routerLink="/legal/terms">{{ 'market.terms' | t }}</a>
    </footer>
  `,
})
export class StoreFooterComponent {
  protected readonly year = new Date().getFullYear();
}
