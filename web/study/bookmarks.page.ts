import { ChangeDetectionStrategy, Component } from '@angular/core';

@Component({
  selector: 'lmt-bookmarks',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: '',
})
export default class BookmarksPage {}
