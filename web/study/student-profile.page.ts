import { ChangeDetectionStrategy, Component } from '@angular/core';

@Component({
  selector: 'lmt-student-profile',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: '',
})
export default class StudentProfilePage {}
