import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../../core/api-client';
import { AuthService } from '../../core/auth.service';
import { asList, encodeId } from '../../core/backend';
import {
  BookSummary,
  ClassStats,
  LearnerProgressRow,
  NewAssignment,
  SchoolLearner,
  Submission,
  TeacherAssignment,
  TeacherClass,
  WeakTopic,
  mapAssignment,
  mapBook,
  mapClass,
  mapProgressRow,
  mapSchoolLearner,
  mapStats,
  mapSubmission,
  mapWeakTopic,
} from './teacher-records';

/** How many weak topics a class screen asks for. */
const WEAK_TOPIC_LIMIT = 8;

/**
 * Every call the teaching screens make: classes, members, figures, books,
 * assignments, grades. Lists and new records are of the active school; a class
 * or an assignment named by id carries its school with it.
 */
@Injectable({ providedIn: 'root' })
export class TeacherApi {
  private readonly api = inject(ApiClient);
  private readonly auth = inject(AuthService);

  async classes(): Promise<TeacherClass[]> {
    return asList(await this.api.get(this.auth.workspacePath('/classes'))).map(mapClass);
  }

  async createClass(name: string, grade: string | null): Promise<TeacherClass> {
    return mapClass(await this.api.post(this.auth.workspacePath('/classes'), { name, grade }));
  }

  async deleteClass(id: string): Promise<void> {
    await this.api.del(`/classes/${encodeId(id)}`);
  }

  async classDetail(id: string): Promise<TeacherClass> {
    return mapClass(await this.api.get(`/classes/${encodeId(id)}`));
  }

  async classStats(id: string): Promise<ClassStats> {
    return mapStats(await this.api.get(`/classes/${encodeId(id)}/stats`));
  }

  async classProgress(id: string): Promise<LearnerProgressRow[]> {
    return asList(await this.api.get(`/classes/${encodeId(id)}/progress`)).map(mapProgressRow);
  }

  async addMembers(id: string, learnerIds: readonly string[]): Promise<void> {
    await this.api.post(`/classes/${encodeId(id)}/members`, { learner_ids: learnerIds });
  }

  async removeMember(id: string, learnerId: string): Promise<void> {
    await this.api.del(`/classes/${encodeId(id)}/members/${encodeId(learnerId)}`);
  }

  async schoolLearners(): Promise<SchoolLearner[]> {
    return asList(await this.api.get(this.auth.workspacePath('/school/learners'))).map(
      mapSchoolLearner,
    );
  }

  async weakTopics(classId: string): Promise<WeakTopic[]> {
    const path = `/analytics/weak-topics?class_id=${encodeId(classId)}&limit=${WEAK_TOPIC_LIMIT}`;
    return asList(await this.api.get(path)).map(mapWeakTopic);
  }

  async books(): Promise<BookSummary[]> {
    return asList(await this.api.get('/books')).map(mapBook);
  }

  async assignments(): Promise<TeacherAssignment[]> {
    return asList(await this.api.get('/assignments')).map(mapAssignment);
  }

  async createAssignment(body: NewAssignment): Promise<void> {
    await this.api.post(this.auth.workspacePath('/assignments'), body);
  }

  async deleteAssignment(id: string): Promise<void> {
    await this.api.del(`/assignments/${encodeId(id)}`);
  }

  async submissions(assignmentId: string): Promise<Submission[]> {
    return asList(await this.api.get(`/assignments/${encodeId(assignmentId)}/submissions`)).map(
      mapSubmission,
    );
  }

  async grade(submissionId: string, teacherNote: string, score: number | null): Promise<void> {
    await this.api.patch(`/submissions/${encodeId(submissionId)}/grade`, {
      teacher_note: teacherNote,
      score,
    });
  }
}
