import { AssignmentRecord, learnerAssignments, mapAssignment } from './assignment-store-rules';

const record = (id: string, dueAt: string, learnerIds = ['u1']): AssignmentRecord => ({
  ...mapAssignment({ id, due_at: dueAt }),
  learnerIds,
});

describe('assignment store', () => {
  it('maps a backend record without learners or teacher name', () => {
    expect(
      mapAssignment({
        id: 'a1',
        tenant_id: 't1',
        class_id: 'c1',
        book_id: 'b1',
        page_ids: ['p1', 7, 'p2'],
        teacher_id: 'te1',
        title: 'Read chapter 2',
        due_at: '2026-03-05T00:00:00Z',
        created_at: '2026-03-01T00:00:00Z',
      }),
    ).toEqual({
      id: 'a1',
      tenantId: 't1',
      classId: 'c1',
      bookId: 'b1',
      pageIds: ['p1', 'p2'],
      teacherId: 'te1',
      teacherName: '',
      title: 'Read chapter 2',
      description: undefined,
      dueAt: '2026-03-05T00:00:00Z',
      createdAt: '2026-03-01T00:00:00Z',
      learnerIds: [],
    });
    expect(mapAssignment({ id: 'a2' }).pageIds).toEqual([]);
  });

  it('gives a learner only the records naming them, the earliest due first', () => {
    const records = [
      record('late', '2026-03-09T00:00:00Z'),
      record('nodate', ''),
      record('other', '2026-03-01T00:00:00Z', ['u2']),
      record('soon', '2026-03-02T00:00:00Z'),
      record('soon-too', '2026-03-02T00:00:00Z'),
    ];
    expect(learnerAssignments(records, 'u1').map((r) => r.id)).toEqual([
      'soon',
      'soon-too',
      'late',
      'nodate',
    ]);
    expect(learnerAssignments(records, null)).toEqual([]);
  });
});
