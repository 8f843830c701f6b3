import { TestBed } from '@angular/core/testing';

import { I18nService } from '../../core/i18n.service';
import { PomodoroComponent } from './pomodoro';
import { PomodoroChime } from './pomodoro-chime';

function render() {
  const play = vi.fn();
  TestBed.configureTestingModule({
    providers: [
      { provide: PomodoroChime, useValue: { play } },
      {
        provide: I18nService,
        useValue: { t: (key: string, params?: object) => `${key}${JSON.stringify(params ?? {})}` },
      },
    ],
  });
  const fixture = TestBed.createComponent(PomodoroComponent);
  fixture.detectChanges();
  const el = fixture.nativeElement as HTMLElement;
  const clock = () => {
    fixture.detectChanges();
    return el.querySelector('[data-testid=pomodoro-clock]')?.textContent?.trim();
  };
  const press = (text: string) => {
    const button = [...el.querySelectorAll('button')].find((b) => b.textContent?.includes(text));
    if (!button) throw new Error(`no button ${text}`);
    button.click();
    fixture.detectChanges();
  };
  const line = () => el.querySelector('.line')?.textContent?.trim();
  return { fixture, play, clock, press, line };
}

describe('lmt-pomodoro', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('counts focus down to 00:01, chimes at 660 Hz, then shows the 05:00 break', () => {
    const { play, clock, press, line } = render();
    expect(clock()).toBe('25:00');
    expect(line()).toBe('pomodoro.idle{}');
    press('action.start');
    expect(clock()).toBe('25:00');
    expect(line()).toBe('pomodoro.focus{"n":1}');
    vi.advanceTimersByTime(1000);
    expect(clock()).toBe('24:59');
    vi.advanceTimersByTime(1498 * 1000);
    expect(clock()).toBe('00:01');
    expect(play).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1000);
    expect(play).toHaveBeenCalledExactlyOnceWith(660);
    expect(clock()).toBe('05:00');
    expect(line()).toBe('pomodoro.break{}');
    vi.advanceTimersByTime(300 * 1000);
    expect(play).toHaveBeenLastCalledWith(440);
    expect(clock()).toBe('25:00');
    expect(line()).toBe('pomodoro.focus{"n":2}');
  });

  it('skips to the break and back without a chime, counting the new round', () => {
    const { play, clock, press, line } = render();
    press('action.start');
    vi.advanceTimersByTime(5000);
    press('pomodoro.skipToBreak');
    expect(clock()).toBe('05:00');
    press('pomodoro.skipBreak');
    expect(clock()).toBe('25:00');
    expect(line()).toBe('pomodoro.focus{"n":2}');
    expect(play).not.toHaveBeenCalled();
  });

  it('stops back to idle with no tick left running, also when the page is left', () => {
    const { fixture, clock, press, line } = render();
    press('action.start');
    vi.advanceTimersByTime(3000);
    press('pomodoro.stop');
    expect(clock()).toBe('25:00');
    expect(line()).toBe('pomodoro.idle{}');
    expect(vi.getTimerCount()).toBe(0);
    press('action.start');
    expect(vi.getTimerCount()).toBe(1);
    fixture.destroy();
    expect(vi.getTimerCount()).toBe(0);
  });
});
