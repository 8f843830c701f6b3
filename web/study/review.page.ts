import { ChangeDetectionStrategy, Component } from '@angular/core';

@Component({
  selector: 'lmt-review',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: '',
})
export default class ReviewPage {}
