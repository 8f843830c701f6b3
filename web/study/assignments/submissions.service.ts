import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../../core/api-client';
import { asList, encodeId } from '../../core/backend';
import { AssignmentRecord, mapAssignment } from './assignment-store-rules';
import { MySubmission, mapSubmission } from './student-assignments-rules';

/** The learner's assignments on the backend, what was handed in, and handing in. */
@Injectable({ providedIn: 'root' })
export class SubmissionsService {
  private readonly api = inject(ApiClient);

  async assignments(): Promise<AssignmentRecord[]> {
    return asList(await this.api.get('/assignments')).map(mapAssignment);
  }

  async mine(): Promise<MySubmission[]> {
    return asList(await this.api.get('/me/submissions')).map(mapSubmission);
  }

  async handIn(assignmentId: string): Promise<void> {
    await this.api.post(`/assignments/${encodeId(assignmentId)}/submit`, {});
  }
}
