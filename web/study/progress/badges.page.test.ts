import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { CLOCK, LOCAL_STORAGE } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { MemoryStorage, tCompact } from '../../core/testing';
import BadgesPage from './badges.page';
import { GameApi } from '../shared/game-api';
import { ServerGame, gameKey } from '../shared/game-rules';

function render(stored: object, state = async (): Promise<ServerGame | null> => null) {
  TestBed.configureTestingModule({
    providers: [
      provideRouter([]),
      {
        provide: LOCAL_STORAGE,
        useValue: new MemoryStorage({ [gameKey('u1')]: JSON.stringify(stored) }),
      },
      { provide: CLOCK, useValue: () => new Date(2026, 2, 10, 12).getTime() },
      {
        provide: AuthService,
        useValue: { user: signal({ id: 'u1' }), backendBacked: signal(true) },
      },
      { provide: GameApi, useValue: { state } },
      { provide: I18nService, useValue: { t: tCompact } },
    ],
  });
  const fixture = TestBed.createComponent(BadgesPage);
  return { fixture, el: fixture.nativeElement as HTMLElement };
}

describe('BadgesPage', () => {
  it('lists earned badges, then the locked ones closest to being earned, with their progress', async () => {
    const { fixture, el } = render({
      xp: 70,
      level: 1,
      totalCorrect: 7,
      lastActiveDay: '2026-03-10',
      todayXP: 70,
      badges: ['daily-goal', 'first-step'],
    });
    fixture.detectChanges();
    await fixture.whenStable();
    const ids = (id: string) =>
      [...el.querySelectorAll(`[data-testid=${id}]`)].map((node) => node.getAttribute('data-id'));

    expect(el.querySelector('[data-testid=badges-lead]')?.textContent?.trim()).toBe(
      'badges.lead{"n":2,"total":11,"count":11}',
    );
    expect(ids('badge-earned')).toEqual(['first-step', 'daily-goal']);
    expect(ids('badge-locked').slice(0, 3)).toEqual(['ten-correct', 'level-5', 'fifty-correct']);
    const first = el.querySelector('[data-testid=badge-locked]');
    expect(first?.textContent).toContain('badges.tenCorrect.name');
    expect(first?.querySelector('[data-testid=badge-progress]')?.textContent).toBe('7 / 10');
    expect(el.querySelector('a[href="/study"]')?.textContent).toContain('nav.lobby');
  });

  it('shows the figures the backend keeps, with the badges they reach', async () => {
    const server: ServerGame = {
      xp: 72,
      level: 1,
      streakDays: 3,
      lastActiveDay: '2026-03-10',
      todayXP: 12,
      totalCorrect: 1,
      totalWrong: 1,
      perfectUnits: 1,
    };
    const { fixture, el } = render({ xp: 20, perfectUnits: 0 }, async () => server);
    fixture.detectChanges();
    await fixture.whenStable();
    fixture.detectChanges();
    const earned = [...el.querySelectorAll('[data-testid=badge-earned]')].map((node) =>
      node.getAttribute('data-id'),
    );
    expect(earned).toEqual(['first-step', 'streak-3', 'perfect-unit']);
    expect(el.querySelector('[data-testid=badges-xp]')?.textContent?.trim()).toBe('72');
  });
});
