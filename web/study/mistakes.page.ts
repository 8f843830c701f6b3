import { ChangeDetectionStrategy, Component } from '@angular/core';

@Component({
  selector: 'lmt-mistakes',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: '',
})
export default class MistakesPage {}
