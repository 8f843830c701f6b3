import { Component } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { I18nService } from '../i18n.service';
import { DailyColumnsComponent } from './daily-columns';
import { DayValue } from './daily-columns-rules';

@Component({
  imports: [DailyColumnsComponent],
  template: `<lmt-daily-columns
    [days]="days"
    label="Answers per day"
    summary="3 days"
    [format]="format"
  />`,
})
class HostComponent {
  days: DayValue[] = [
    { day: '2026-03-01', value: 0, detail: 'Mar 1: 0' },
    { day: '2026-03-02', value: 3, detail: 'Mar 2: 3' },
    { day: '2026-03-03', value: 7, detail: 'Mar 3: 7' },
  ];
  format = (value: number) => `${value} answers`;
}

describe('lmt-daily-columns', () => {
  it('draws columns on the scale, reads out the hovered day and lists every day for screen readers', () => {
    TestBed.configureTestingModule({
      providers: [{ provide: I18nService, useValue: { lang: () => 'en' } }],
    });
    const fixture = TestBed.createComponent(HostComponent);
    fixture.detectChanges();
    const el = fixture.nativeElement as HTMLElement;
    const readout = () => el.querySelector('[data-testid=columns-readout]')?.textContent?.trim();

    expect(el.querySelector('[data-testid=columns-tick]')?.textContent).toBe('10 answers');
    const heights = [...el.querySelectorAll<HTMLElement>('[data-testid=column]')].map(
      (column) => column.style.height,
    );
    expect(heights).toEqual(['30%', '70%']);
    expect(readout()).toBe('3 days');

    const slots = el.querySelectorAll<HTMLElement>('.slot');
    slots[2].dispatchEvent(new Event('mouseenter'));
    fixture.detectChanges();
    expect(readout()).toBe('Mar 3: 7');
    expect(slots[2].classList).toContain('hovered');
    el.querySelector('.plot')?.dispatchEvent(new Event('mouseleave'));
    fixture.detectChanges();
    expect(readout()).toBe('3 days');

    expect(el.querySelector('caption')?.textContent?.trim()).toBe('Answers per day');
    expect([...el.querySelectorAll('td')].map((cell) => cell.textContent)).toEqual([
      'Mar 1: 0',
      'Mar 2: 3',
      'Mar 3: 7',
    ]);
    expect(el.querySelector('.ends')?.textContent).toContain('1 Mar');
  });
});
