import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
import { RouterLink } from '@angular/router';

import { CLOCK } from '../../core/browser-globals';
import { dateStyle, formatTime } from '../../core/dates';
import { I18nService } from '../../core/i18n.service';
import { TranslatePipe } from '../../core/t.pipe';
import { EmptyCardComponent } from '../../core/ui/empty-card';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { RetryCardComponent } from '../../core/ui/retry-card';
import { DailyColumnsComponent } from '../../core/ui/daily-columns';
import { AiUsage } from '../shared/studio-records';
import {
  agentLabel,
  compactText,
  countText,
  lastMonthSlots,
  moneyText,
} from '../shared/studio-format';
import { StudioToolsApi } from '../shared/studio-tools-api';
import { FigureTileComponent } from '../../core/ui/figure-tile';

const CALL_TIME = dateStyle('short', true);

/** The AI work run for the publisher: calls, tokens and estimated cost by day, feature and model. */
@Component({
  selector: 'lmt-ai-cockpit',
  imports: [
    FigureTileComponent,
    RouterLink,
    TranslatePipe,
    LoadingLineComponent,
    RetryCardComponent,
    EmptyCardComponent,
    DailyColumnsComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: ['../../core/ui/dashboard-page.css', '../shared/studio-tools.css'],
  templateUrl: './ai-cockpit.page.html',
})
export default class AiCockpitPage {
  private readonly api = inject(StudioToolsApi);
  private readonly i18n = inject(I18nService);
  private readonly now = inject(CLOCK);

  protected readonly record = pageLoad<AiUsage | null>(null, () => this.api.aiUsage());
  protected readonly hasUsage = computed(() => {
    const usage = this.record.value();
    return !!usage && (usage.last30d.calls > 0 || usage.recent.length > 0);
  });
  protected readonly days = computed(() =>
    lastMonthSlots(
      this.i18n,
      this.now(),
      'aiCockpit',
      this.record.value()?.daily ?? [],
      (entry) => entry.calls,
      (entry, lang) => ({ c: moneyText(entry.costCents, lang) }),
    ),
  );

  protected count(value: number): string {
    return countText(value, this.i18n.lang());
  }

  protected compact(value: number): string {
    return compactText(value, this.i18n.lang());
  }

  protected money(cents: number): string {
    return moneyText(cents, this.i18n.lang());
  }

  protected feature(agent: string): string {
    const label = agentLabel(agent);
    return 'key' in label ? this.i18n.t(label.key) : label.text;
  }

  protected when(at: string): string {
    return formatTime(at, this.i18n.lang(), CALL_TIME);
  }

  /** An agent's share of the month's calls as a bar width, at most the whole bar. */
  protected barWidth(calls: number, total: number): number {
    return total > 0 ? Math.min(100, (calls / total) * 100) : 0;
  }

  protected readonly format = (value: number) => countText(value, this.i18n.lang());
}
