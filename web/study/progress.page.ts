import { ChangeDetectionStrategy, Component } from '@angular/core';

@Component({
  selector: 'lmt-progress',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: '',
})
export default class ProgressPage {}
