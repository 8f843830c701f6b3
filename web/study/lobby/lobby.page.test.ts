import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { FamilyApi } from '../../family/family-api';
import { CLOCK, LOCAL_STORAGE } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { fakeI18n, MemoryStorage, tCompact } from '../../core/testing';
import { AssignmentStore } from '../assignments/assignment-store.service';
import { AssignmentRecord } from '../assignments/assignment-store-rules';
import { Enrollment, MasteryItem, RetentionItem } from '../shared/book';
import { gameKey } from '../shared/game-rules';
import LobbyPage from './lobby.page';
import { MediaService } from '../../core/media.service';
import { StudyService } from '../shared/study.service';
import { enrollment } from '../shared/testing';
import { WeakQueueService } from '../practice/weak-queue.service';

const NOW = new Date(2026, 2, 10, 12).getTime();

interface Options {
  backend?: boolean;
  enrollments?: () => Promise<Enrollment[]>;
  retention?: () => Promise<RetentionItem[]>;
  mastery?: () => Promise<MasteryItem[]>;
  assignments?: AssignmentRecord[];
  submissions?: unknown[];
  game?: object;
  /** Addresses the route table has pages for. */
  pages?: string[];
}

async function render(options: Options = {}) {
  const storage = new MemoryStorage(
    options.game ? { [gameKey('u1')]: JSON.stringify(options.game) } : {},
  );
  TestBed.configureTestingModule({
    providers: [
      provideRouter((options.pages ?? []).map((path) => ({ path, children: [] }))),
      { provide: LOCAL_STORAGE, useValue: storage },
      { provide: CLOCK, useValue: () => NOW },
      {
        provide: AuthService,
        useValue: {
          user: signal({ id: 'u1', displayName: 'Ada Lovelace' }),
          backendBacked: signal(options.backend ?? true),
        },
      },
      {
        provide: StudyService,
        useValue: {
          enrollments: options.enrollments ?? (async () => []),
          retention: options.retention ?? (async () => []),
          mastery:
            options.mastery ??
            (async () => [{ topic: 'Waves', bookId: 'b1', score: 0.5, attempts: 2 }]),
        },
      },
      { provide: WeakQueueService, useValue: { dueNow: () => [], open: signal(0) } },
      {
        provide: AssignmentStore,
        useValue: {
          mine: signal(options.assignments ?? []),
          submissions: signal(options.submissions ?? []),
          sync: async () => undefined,
        },
      },
      { provide: MediaService, useValue: { resolve: async () => '' } },
      { provide: FamilyApi, useValue: { linkRequests: async () => [] } },
      { provide: I18nService, useValue: fakeI18n(tCompact) },
    ],
  });
  const fixture = TestBed.createComponent(LobbyPage);
  fixture.detectChanges();
  await fixture.whenStable();
  fixture.detectChanges();
  const el = fixture.nativeElement as HTMLElement;
  const find = (id: string) => el.querySelector(`[data-testid=${id}]`);
  return { el, find };
}

const book = (id: string, title: string) => enrollment(id, title, 4);

describe('LobbyPage', () => {
  it('greets by first name, offers the first book to continue and lists all books', async () => {
    const { el, find } = await render({
      enrollments: async () => [book('b1', 'Physics'), book('b2', 'Biology')],
    });
    expect(find('lobby-name')?.textContent).toBe('Ada');
    // The comma belongs to the greeting, so a narrow line cannot start with it.
    expect(find('lobby-greeting')?.firstElementChild?.textContent).toBe('student.lobby.title,');
    expect(find('continue-card')?.getAttribute('href')).toBe('/study/book/b1');
    expect(find('continue-card')?.textContent).toContain('Physics');
    const cards = [...el.querySelectorAll('[data-testid=book-card]')];
    expect(cards.map((card) => card.getAttribute('href'))).toEqual([
      '/study/book/b1',
      '/study/book/b2',
    ]);
    expect(cards[1].textContent).toContain('Biology');
    expect(find('smart-card')?.getAttribute('href')).toBe('/study/smart-test?book=b1');
    expect(find('empty-shelf')).toBeNull();
  });

  it('greets a learner with nothing answered yet as new, with a book to start rather than continue', async () => {
    const { find } = await render({
      enrollments: async () => [book('b1', 'Physics')],
      mastery: async () => [],
    });
    expect(find('lobby-greeting')?.firstElementChild?.textContent).toBe('student.lobby.titleNew,');
    expect(find('continue-card')?.textContent).toContain('student.lobby.startEyebrow');
    expect(find('continue-card')?.textContent).toContain('action.start');
    expect(find('continue-card')?.textContent).not.toContain('student.lobby.continue');
  });

  it('names earned badges in the interface language, not by their built-in Turkish name', async () => {
    const { el } = await render({ game: { badges: ['first-step'] } });
    const chip = el.querySelector('[data-testid=lobby-badge]');
    expect(chip?.textContent).toContain('badges.firstStep.name');
    expect(chip?.getAttribute('title')).toBe('badges.firstStep.desc');
  });

  it.each([
    ['no books', async () => []],
    ['a failed book request', async () => Promise.reject(new Error('offline'))],
  ])(
    'shows the empty card with %s, without continue or smart test, but with live quiz',
    async (_, enrollments) => {
      const { find } = await render({ enrollments, pages: ['marketplace', 'study/live-quiz'] });
      expect(find('empty-shelf')?.getAttribute('href')).toBe('/marketplace');
      expect(find('continue-card')).toBeNull();
      expect(find('smart-card')).toBeNull();
      expect(find('live-card')).not.toBeNull();
    },
  );

  it('leaves the empty card inert and hides the live quiz until their pages exist', async () => {
    const { find } = await render({ enrollments: async () => [] });
    expect(find('empty-shelf')).not.toBeNull();
    expect(find('empty-shelf')?.hasAttribute('href')).toBe(false);
    expect(find('empty-shelf')?.textContent).not.toContain('Marketplace');
    expect(find('live-card')).toBeNull();
  });

  it('loads nothing without a backend session and shows the empty shelf at once', async () => {
    const enrollments = vi.fn(async () => [book('b1', 'Physics')]);
    const { find } = await render({ backend: false, enrollments });
    expect(enrollments).not.toHaveBeenCalled();
    expect(find('empty-shelf')).not.toBeNull();
  });

  it('shows review counts from the backend: due, only tracked, or hidden on failure', async () => {
    const item = (nextReviewAt: string) => ({ nextReviewAt }) as RetentionItem;
    const past = new Date(NOW - 1000).toISOString();
    const future = new Date(NOW + 3_600_000).toISOString();

    let page = await render({ retention: async () => [item(past), item(future)] });
    expect(page.find('review-card')?.textContent).toContain('student.lobby.reviewDue{"n":1}');
    expect(page.find('review-card')?.textContent).toContain('student.lobby.reviewCta');
    TestBed.resetTestingModule();

    page = await render({ retention: async () => [item(future)] });
    expect(page.find('review-card')?.textContent).toContain('student.lobby.reviewTracked{"n":1}');
    expect(page.find('review-card')?.textContent).toContain('student.lobby.reviewLater');
    TestBed.resetTestingModule();

    page = await render({ retention: async () => Promise.reject(new Error('down')) });
    expect(page.find('review-card')).toBeNull();
  });

  it('lists the first three waiting assignment titles, leaving out handed-in ones', async () => {
    const assignments = ['A', 'B', 'C', 'D', 'E'].map(
      (title) => ({ id: title, title }) as AssignmentRecord,
    );
    const submissions = [{ assignment_id: 'B', status: 'graded' }];
    const { find } = await render({ assignments, submissions });
    const text = find('assign-card')?.textContent ?? '';
    expect(text).toContain('student.lobby.assignTitle{"n":4}');
    expect(text).toContain('· D');
    expect(text).not.toContain('· B');
    expect(text).not.toContain('· E');
  });

  it('shows XP, streak and today’s figures from the game state', async () => {
    const { el, find } = await render({
      game: {
        xp: 130,
        level: 2,
        streakDays: 3,
        lastActiveDay: '2026-03-10',
        todayXP: 0,
        dailyGoal: 50,
      },
    });
    expect(find('lobby-xp')?.textContent).toBe('130');
    expect(find('lobby-streak')?.textContent).toBe('3');
    expect(find('lobby-level')?.textContent).toBe('2');
    expect(find('today-minutes')?.textContent).toContain('0');
    expect(find('today-goal')?.textContent).toBe('0%');
    expect(find('today-note')?.textContent).toBe('student.lobby.todayNone{"goal":50}');
    const cells = [...el.querySelectorAll('[data-testid=streak-strip] .cell')];
    expect(cells.map((cell) => cell.classList.contains('active'))).toEqual([
      ...Array(27).fill(false),
      true,
      true,
      true,
    ]);
  });
});
