import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { RouterLink } from '@angular/router';

import { I18nService } from '../../core/i18n.service';
import { LanguagePickerComponent } from '../../core/language-picker';
import { Plan, pricingTexts } from './pricing-content';
import { mailtoLink, priceText } from '../shared/store-rules';

/** The static price overview, also part of the public web site. */
@Component({
  selector: 'lmt-pricing',
  imports: [RouterLink, LanguagePickerComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: '../shared/store.css',
  templateUrl: './pricing.page.html',
  styles: `
    .plans {
      display: grid;
      grid-template-columns: repeat(auto-fit, minmax(min(100%, 260px), 1fr));
      gap: var(--space-4);
    }
    .plan {
      display: grid;
      gap: var(--space-3);
      align-content: start;
    }
    .plan.highlight {
      border: 2px solid var(--accent);
    }
    .price {
      font-size: var(--fs-2xl);
      font-weight: 700;
    }
    .plan ul {
      margin: 0;
      padding-inline-start: 1.2em;
    }
    .switch {
      display: inline-flex;
      gap: var(--space-1);
    }
    .switch [aria-pressed='true'] {
      background: var(--ink);
      color: var(--paper);
    }
    .table-wrap {
      overflow-x: auto;
    }
    table {
      inline-size: 100%;
      border-collapse: collapse;
    }
    th,
    td {
      padding: var(--space-2);
      border-block-end: 1px solid var(--rule-soft);
      text-align: start;
    }
    td.mark {
      text-align: center;
    }
  `,
})
export default class PricingPage {
  private readonly i18n = inject(I18nService);

  protected readonly texts = computed(() => pricingTexts(this.i18n.lang()));
  protected readonly annual = signal(true);
  protected readonly salesLink = mailtoLink('Quillara Enterprise');

  protected price(plan: Plan): string {
    if (plan.monthly === 0) return this.texts().custom;
    return priceText(this.annual() ? plan.annual : plan.monthly);
  }

  protected billing(plan: Plan): string {
    if (plan.monthly === 0) return '';
    if (!this.annual()) return this.texts().billedMonthly;
    return this.texts().billedYearly.replace(
      '{{v}}',
      priceText(Math.round(plan.annual * 1200) / 100),
    );
  }
}
