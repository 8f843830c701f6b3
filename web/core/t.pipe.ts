import { Pipe, PipeTransform, inject } from '@angular/core';

import { I18nService } from './i18n.service';

/**
 * `{{ 'nav.lobby' | t }}`, `{{ 'time.minAgo' | t: { n: 5 } }}`: re-read on every pass. A counted
 * text takes its plural form from `count`, else `n`.
 */
@Pipe({ name: 't', pure: false })
export class TranslatePipe implements PipeTransform {
  private readonly i18n = inject(I18nService);

  transform(key: string, params?: Readonly<Record<string, unknown>>): string {
    return this.i18n.t(key, params);
  }
}
