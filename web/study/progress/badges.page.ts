import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
import { RouterLink } from '@angular/router';

import { TranslatePipe } from '../../core/t.pipe';
import { BADGES } from '../shared/badges';
import { GamificationService } from '../shared/gamification.service';
import { badgeRows } from './progress-rules';
import { FigureTileComponent } from '../../core/ui/figure-tile';

/** The badge table: earned badges first, the rest with how far along the learner is. */
@Component({
  selector: 'lmt-badges',
  imports: [FigureTileComponent, RouterLink, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: ['./progress-pages.css', './badges.page.css'],
  templateUrl: './badges.page.html',
})
export default class BadgesPage {
  protected readonly game = inject(GamificationService);

  private readonly rows = computed(() => badgeRows(this.game.state()));
  protected readonly earned = computed(() => this.rows().filter((row) => row.earned));
  protected readonly locked = computed(() => this.rows().filter((row) => !row.earned));
  protected readonly total = BADGES.length;

  constructor() {
    // The backend keeps the figures the badges count, wherever they were earned. Offline the
    // device's copy stands.
    void this.game.refresh();
  }
}
