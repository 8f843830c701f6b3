import { ChangeDetectionStrategy, Component } from '@angular/core';

@Component({
  selector: 'lmt-student-assignments',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: '',
})
export default class StudentAssignmentsPage {}
