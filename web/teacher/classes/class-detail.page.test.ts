import { TestBed } from '@angular/core/testing';
import { ActivatedRoute, Router, convertToParamMap, provideRouter } from '@angular/router';

import { fakeI18n } from '../../core/testing';
import { CLOCK, WINDOW } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import ClassDetailPage from './class-detail.page';
import { TeacherApi } from '../shared/teacher-api';
import { LearnerProgressRow } from '../shared/teacher-records';

const NOW = Date.parse('2026-03-10T12:00:00Z');

const row = (id: string, answered: number, correct: number): LearnerProgressRow => ({
  learnerId: id,
  displayName: id.toUpperCase(),
  answered,
  correct,
  avgMastery: answered ? 0.5 : null,
  openReviews: 1,
  lastAt: answered ? '2026-03-10T10:30:00Z' : null,
});

function fakeApi(overrides: Partial<Record<keyof TeacherApi, unknown>> = {}) {
  return {
    classDetail: vi.fn(async () => ({ id: 'c1', name: '6B', grade: '', memberCount: 2 })),
    classStats: vi.fn(async () => {
      throw { status: 500 };
    }),
    classProgress: vi.fn(async () => [row('ada', 4, 1), row('ben', 0, 0)]),
    weakTopics: vi.fn(async () => []),
    schoolLearners: vi.fn(async () => [
      { id: 'ada', displayName: 'ADA' },
      { id: 'cem', displayName: 'CEM' },
    ]),
    removeMember: vi.fn(async () => undefined),
    deleteClass: vi.fn(async () => undefined),
    addMembers: vi.fn(async () => undefined),
    ...overrides,
  };
}

async function open(api: ReturnType<typeof fakeApi>, confirm: boolean) {
  const win = { confirm: vi.fn(() => confirm), alert: vi.fn() };
  TestBed.configureTestingModule({
    providers: [
      provideRouter([]),
      { provide: TeacherApi, useValue: api },
      { provide: I18nService, useValue: fakeI18n() },
      { provide: WINDOW, useValue: win },
      { provide: CLOCK, useValue: () => NOW },
      {
        provide: ActivatedRoute,
        useValue: { snapshot: { paramMap: convertToParamMap({ classId: 'c1' }) } },
      },
    ],
  });
  const fixture = TestBed.createComponent(ClassDetailPage);
  const host = fixture.nativeElement as HTMLElement;
  const settle = async () => {
    fixture.detectChanges();
    await fixture.whenStable();
    fixture.detectChanges();
  };
  await settle();
  const text = (id: string) => host.querySelector(`[data-testid=${id}]`)?.textContent?.trim();
  return { host, win, settle, text };
}

describe('ClassDetailPage', () => {
  it('shows the figures, with dashes where the stats failed', async () => {
    const { host, text } = await open(fakeApi(), true);
    expect(text('fig-learners')).toBe('2');
    expect(text('fig-accuracy')).toBe('25%');
    expect(text('fig-mastery')).toBe('—');
    expect(text('fig-to-grade')).toBe('0');
    const cells = [...host.querySelectorAll('[data-testid=row-accuracy]')].map((c) =>
      c.textContent?.trim(),
    );
    expect(cells).toEqual(['25%', '—']);
    expect(host.querySelector('.bar.low')).not.toBeNull();
    // Only the school learner outside the class is offered.
    expect(
      [...host.querySelectorAll('[data-testid=candidate]')].map((c) => c.textContent?.trim()),
    ).toEqual(['CEM']);
  });

  it('sends nothing when a removal is declined, and reloads after one is confirmed', async () => {
    const declined = fakeApi();
    const first = await open(declined, false);
    first.host.querySelector<HTMLButtonElement>('[data-testid=learner-row] button')!.click();
    await first.settle();
    expect(first.win.confirm).toHaveBeenCalledWith('teacher.confirmRemove {"name":"ADA"}');
    expect(declined.removeMember).not.toHaveBeenCalled();

    TestBed.resetTestingModule();
    const confirmed = fakeApi();
    const second = await open(confirmed, true);
    second.host.querySelector<HTMLButtonElement>('[data-testid=learner-row] button')!.click();
    await second.settle();
    expect(confirmed.removeMember).toHaveBeenCalledWith('c1', 'ada');
    expect(confirmed.classProgress).toHaveBeenCalledTimes(2);
  });

  it('shows the not-found text for a class the backend refuses, and leaves after deleting', async () => {
    const missing = await open(
      fakeApi({
        classDetail: vi.fn(async () => {
          throw { status: 403 };
        }),
      }),
      true,
    );
    expect(missing.text('class-not-found')).toBe('teacher.classNotFound');

    TestBed.resetTestingModule();
    const api = fakeApi();
    const page = await open(api, true);
    const navigate = vi.spyOn(TestBed.inject(Router), 'navigateByUrl').mockResolvedValue(true);
    page.host.querySelector<HTMLButtonElement>('[data-testid=delete-class]')!.click();
    await page.settle();
    expect(api.deleteClass).toHaveBeenCalledWith('c1');
    expect(navigate).toHaveBeenCalledWith('/teacher/classes');
  });
});
