import { ChangeDetectionStrategy, Component } from '@angular/core';

@Component({
  selector: 'lmt-badges',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: '',
})
export default class BadgesPage {}
