import { ChangeDetectionStrategy, Component } from '@angular/core';

@Component({
  selector: 'lmt-notes',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: '',
})
export default class NotesPage {}
