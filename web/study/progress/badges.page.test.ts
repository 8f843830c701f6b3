import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { CLOCK, LOCAL_STORAGE } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { MemoryStorage } from '../../core/testing';
import BadgesPage from './badges.page';
import { gameKey } from '../shared/game-rules';
import { tCompact } from '../shared/testing';

describe('BadgesPage', () => {
  it('lists earned badges, then the locked ones closest to being earned, with their progress', async () => {
    const storage = new MemoryStorage({
      [gameKey('u1')]: JSON.stringify({
        xp: 70,
        level: 1,
        totalCorrect: 7,
        lastActiveDay: '2026-03-10',
        todayXP: 70,
        badges: ['daily-goal', 'first-step'],
      }),
    });
    TestBed.configureTestingModule({
      providers: [
        provideRouter([]),
        { provide: LOCAL_STORAGE, useValue: storage },
        { provide: CLOCK, useValue: () => new Date(2026, 2, 10, 12).getTime() },
        { provide: AuthService, useValue: { user: signal({ id: 'u1' }) } },
        { provide: I18nService, useValue: { t: tCompact } },
      ],
    });
    const fixture = TestBed.createComponent(BadgesPage);
    fixture.detectChanges();
    await fixture.whenStable();
    const el = fixture.nativeElement as HTMLElement;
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
});
