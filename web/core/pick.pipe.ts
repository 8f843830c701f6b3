import { Pipe, PipeTransform, inject } from '@angular/core';

import { I18nService } from './i18n.service';
import { MultilingualText } from './languages';

/** `{{ book.title | pick: '—' }}`: the current language's text of a multilingual value. */
@Pipe({ name: 'pick', pure: false })
export class PickPipe implements PipeTransform {
  private readonly i18n = inject(I18nService);

  transform(field: MultilingualText | null | undefined, fallback = ''): string {
    return this.i18n.pick(field, fallback);
  }
}
