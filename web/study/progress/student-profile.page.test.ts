import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { CLOCK, LOCAL_STORAGE } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { deferred, fakeI18n, MemoryStorage, tCompact } from '../../core/testing';
import { MasteryItem, Note, StudyFigures } from '../shared/book';
import { gameKey } from '../shared/game-rules';
import { MediaService } from '../../core/media.service';
import { NotesService } from '../shared/notes.service';
import StudentProfilePage from './student-profile.page';
import { StudyService } from '../shared/study.service';
import { enrollment } from '../shared/testing';

const NOW = new Date(2026, 2, 10, 12).getTime();

async function render(figures: () => Promise<StudyFigures>, stable = true) {
  const storage = new MemoryStorage({
    [gameKey('u1')]: JSON.stringify({
      xp: 250,
      level: 3,
      lastActiveDay: '2026-03-10',
      badges: ['first-step', 'streak-3'],
    }),
  });
  TestBed.configureTestingModule({
    providers: [
      provideRouter([]),
      { provide: LOCAL_STORAGE, useValue: storage },
      { provide: CLOCK, useValue: () => NOW },
      {
        provide: AuthService,
        useValue: {
          user: signal({ id: 'u1', displayName: 'Ada Lovelace', email: 'ada@example.test' }),
          activeRole: signal('learner'),
          backendBacked: signal(true),
        },
      },
      {
        provide: StudyService,
        useValue: {
          enrollments: async () => [enrollment('b1', 'Biology', 4)],
          figures,
          mastery: async (): Promise<MasteryItem[]> => [
            { topic: 'Cells', bookId: 'b1', score: 0.7, attempts: 3 },
            { topic: 'Tissues', bookId: 'b1', score: 0.9, attempts: 3 },
          ],
        },
      },
      { provide: NotesService, useValue: { notes: async () => [{} as Note, {} as Note] } },
      { provide: MediaService, useValue: { resolve: async () => '' } },
      { provide: I18nService, useValue: fakeI18n(tCompact) },
    ],
  });
  const fixture = TestBed.createComponent(StudentProfilePage);
  fixture.detectChanges();
  if (stable) await fixture.whenStable();
  fixture.detectChanges();
  const el = fixture.nativeElement as HTMLElement;
  const text = (id: string) => el.querySelector(`[data-testid=${id}]`)?.textContent?.trim();
  const all = (id: string) =>
    [...el.querySelectorAll(`[data-testid=${id}]`)].map((node) => node.textContent?.trim());
  return { el, text, all };
}

describe('StudentProfilePage', () => {
  it('shows who the learner is, the level band, the backend figures and the latest badges', async () => {
    const { text, all } = await render(async () => ({ answered: 3, correct: 2 }));
    expect(text('profile-name')).toBe('Ada Lovelace');
    expect(text('profile-role')).toBe('role.learner');
    expect(text('profile-level')).toBe('3');
    expect(text('to-next-level')).toBe('profile.toNextLevel{"n":50,"level":4}');
    expect(text('tile-books')).toBe('1');
    expect(text('tile-answered')).toBe('3');
    expect(text('tile-accuracy')).toBe('67%');
    expect(text('tile-notes')).toBe('2');
    expect(text('tile-badges')).toBe('2 / 11');
    expect(all('profile-badge')).toEqual(['🔥 badges.streak3.name', '👣 badges.firstStep.name']);
    expect(all('strong-topic')).toEqual(['Tissues · 90%', 'Cells · 70%']);
    expect(all('profile-book')[0]).toContain('Biology');
  });

  it('shows an ellipsis in the loaded figures while loading', async () => {
    const pending = deferred<StudyFigures>();
    const { text } = await render(() => pending.promise, false);
    expect(text('tile-answered')).toBe('…');
    expect(text('tile-accuracy')).toBe('…');
    expect(text('tile-badges')).toBe('2 / 11');
    pending.resolve({ answered: 0, correct: 0 });
  });
});
