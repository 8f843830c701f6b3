import { Pipe, PipeTransform, inject } from '@angular/core';

import { I18nService } from './i18n.service';
import { percentText } from './numbers';

/** `{{ 0.63 | percent }}` → "63%" in the interface language; re-read on every pass. */
@Pipe({ name: 'percent', pure: false })
export class PercentPipe implements PipeTransform {
  private readonly i18n = inject(I18nService);

  transform(share: number | null | undefined): string {
    return percentText(share, this.i18n.lang());
  }
}
