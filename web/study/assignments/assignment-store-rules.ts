/** Device-local copies of assignment records and the learner's share of them. */
import { asList, isRecord, optionalText, text } from '../../core/backend';

export const ASSIGNMENTS_KEY = 'lumetra.assignments.v1';
export const SUBMISSIONS_KEY = 'lumetra.submissions.v1';

export interface AssignmentRecord {
  id: string;
  tenantId: string;
  classId?: string;
  bookId: string;
  pageIds: string[];
  teacherId: string;
  teacherName: string;
  title: string;
  description?: string;
  dueAt: string;
  createdAt: string;
  learnerIds: string[];
}

const texts = (value: unknown) =>
  asList(value).filter((item): item is string => typeof item === 'string');

/** A backend assignment (snake_case); it names no learners and no teacher name. */
export function mapAssignment(value: unknown): AssignmentRecord {
  const record = isRecord(value) ? value : {};
  return {
    id: text(record['id']),
    tenantId: text(record['tenant_id']),
    classId: optionalText(record['class_id'], false),
    bookId: text(record['book_id']),
    pageIds: texts(record['page_ids']),
    teacherId: text(record['teacher_id']),
    teacherName: '',
    title: text(record['title']),
    description: optionalText(record['description']),
    dueAt: text(record['due_at']),
    createdAt: text(record['created_at']),
    learnerIds: [],
  };
}

/** Stored records (camelCase); unreadable storage gives none. */
export function parseRecords(stored: string | null): AssignmentRecord[] {
  let value: unknown;
  try {
    value = stored === null ? [] : JSON.parse(stored);
  } catch {
    return [];
  }
  return asList(value)
    .filter(isRecord)
    .map((record) => ({
      id: text(record['id']),
      tenantId: text(record['tenantId']),
      classId: optionalText(record['classId'], false),
      bookId: text(record['bookId']),
      pageIds: texts(record['pageIds']),
      teacherId: text(record['teacherId']),
      teacherName: text(record['teacherName']),
      title: text(record['title']),
      description: optionalText(record['description']),
      dueAt: text(record['dueAt']),
      createdAt: text(record['createdAt']),
      learnerIds: texts(record['learnerIds']),
    }));
}

/**
 * The records addressed to one learner, the earliest due first (unreadable
 * due dates last, ties in stored order).
 */
export function learnerAssignments(
  records: readonly AssignmentRecord[],
  userId: string | null | undefined,
): AssignmentRecord[] {
  if (!userId) return [];
  const due = (record: AssignmentRecord) => {
    const at = Date.parse(record.dueAt);
    return Number.isNaN(at) ? Infinity : at;
  };
  return records
    .filter((record) => record.learnerIds.includes(userId))
    .map((record, index) => ({ record, index, at: due(record) }))
    .sort((a, b) => (a.at === b.at ? a.index - b.index : a.at - b.at))
    .map(({ record }) => record);
}
