import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../core/api-client';
import { JsonRecord, asList, asRecord, encodeId, num, optionalNum, text } from '../core/backend';

/** A learner a parent or coach follows. */
export interface LinkedLearner {
  childId: string;
  displayName: string;
}

export interface TopicScore {
  topic: string;
  /** Share of right answers, 0–1. */
  avgScore: number;
}

/** The last seven days of one learner, as the backend computed them. */
export interface WeeklyReport {
  from: string;
  to: string;
  /** Distinct questions answered in the period, counted as on every other screen. */
  attempts: number;
  masteryAvg: number | null;
  retentionOpen: number;
  /** Assignments handed in during the period, graded or not (each once). */
  homeworkHandedIn: number;
  /** Hand-ins still waiting for the teacher's grade. */
  submissionsSubmitted: number;
  /** Assignments graded during the period. */
  submissionsGraded: number;
  /** Lessons attended and missed; null where the school records no lessons. */
  attendancePresent: number | null;
  attendanceAbsent: number | null;
  topicsImproved: TopicScore[];
  activeMinutes: number;
  activeDays: number;
  streakDays: number;
}

/** A parent who asked to follow the signed-in learner, waiting for an answer. */
export interface LinkRequest {
  guardianId: string;
  displayName: string;
}

/** How a link request ended: linked at once, or waiting for the learner to accept. */
export type LinkOutcome = 'linked' | 'pending';

export function mapLearner(raw: unknown): LinkedLearner {
  const r = asRecord(raw);
  return { childId: text(r['child_id']), displayName: text(r['display_name']) };
}

export function mapReport(raw: unknown): WeeklyReport {
  const r: JsonRecord = asRecord(raw);
  return {
    from: text(r['from']),
    to: text(r['to']),
    attempts: num(r['questions_answered'] ?? r['attempts']),
    masteryAvg: optionalNum(r['mastery_avg']),
    retentionOpen: num(r['retention_open']),
    homeworkHandedIn: num(r['homework_handed_in']),
    submissionsSubmitted: num(r['submissions_submitted']),
    submissionsGraded: num(r['submissions_graded']),
    attendancePresent: optionalNum(r['attendance_present']),
    attendanceAbsent: optionalNum(r['attendance_absent']),
    topicsImproved: asList(r['topics_improved']).map((t) => {
      const topic = asRecord(t);
      return { topic: text(topic['topic']), avgScore: num(topic['avg_score']) };
    }),
    activeMinutes: num(r['active_minutes']),
    activeDays: num(r['active_days']),
    streakDays: num(r['streak_days']),
  };
}

/** Parents' and coaches' calls: the learners they follow and their weekly reports. */
@Injectable({ providedIn: 'root' })
export class FamilyApi {
  private readonly api = inject(ApiClient);

  async children(): Promise<LinkedLearner[]> {
    return asList(await this.api.get('/me/children')).map(mapLearner);
  }

  async coachees(): Promise<LinkedLearner[]> {
    return asList(await this.api.get('/me/learners')).map(mapLearner);
  }

  async addChild(email: string): Promise<LinkOutcome> {
    const reply = asRecord(await this.api.post('/me/children', { child_email: email }));
    return reply['status'] === 'linked' ? 'linked' : 'pending';
  }

  /** Parents waiting for the signed-in learner to accept them. */
  async linkRequests(): Promise<LinkRequest[]> {
    return asList(await this.api.get('/me/link-requests')).map((raw) => {
      const r = asRecord(raw);
      return { guardianId: text(r['guardian_id']), displayName: text(r['display_name']) };
    });
  }

  async answerLinkRequest(guardianId: string, accept: boolean): Promise<void> {
    const path = `/me/link-requests/${encodeId(guardianId)}`;
    await (accept ? this.api.post(`${path}/accept`, {}) : this.api.del(path));
  }

  async weekly(childId: string): Promise<WeeklyReport> {
    return mapReport(await this.api.get(`/me/children/${encodeId(childId)}/weekly-report`));
  }
}
