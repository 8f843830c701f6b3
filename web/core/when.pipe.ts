import { Pipe, PipeTransform, inject } from '@angular/core';

import { DateStyle, dateStyle, formatTime } from './dates';
import { I18nService } from './i18n.service';

/**
 * `{{ at | when: 'short' : true }}` → "17. Dez., 16:46": a backend time in one
 * of the two date styles, in the interface language unless `lang` fixes one;
 * re-read on every pass.
 */
@Pipe({ name: 'when', pure: false })
export class WhenPipe implements PipeTransform {
  private readonly i18n = inject(I18nService);

  transform(at: string | null | undefined, style: DateStyle, withTime = false, lang = ''): string {
    return formatTime(at ?? '', lang || this.i18n.lang(), dateStyle(style, withTime));
  }
}
