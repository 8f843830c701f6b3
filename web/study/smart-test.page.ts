import { ChangeDetectionStrategy, Component } from '@angular/core';

@Component({
  selector: 'lmt-smart-test',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: '',
})
export default class SmartTestPage {}
