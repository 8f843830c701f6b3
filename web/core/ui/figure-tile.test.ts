import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { I18nService } from '../i18n.service';
import { FigureTileComponent } from './figure-tile';

@Component({
  imports: [FigureTileComponent],
  template: `
    <div class="tiles">
      <lmt-figure-tile
        class="card"
        testId="fig-a"
        [value]="a()"
        label="f.books"
        [params]="{ n: a() }"
        tone="warn"
      />
      <lmt-figure-tile testId="fig-b" [value]="b()" label="f.average" [muted]="false" />
    </div>
  `,
})
class Host {
  readonly a = signal<number | null>(3);
  readonly b = signal<string | null>(null);
}

describe('FigureTileComponent', () => {
  it('shows the figure over its label, a dash while it is missing, and follows changes', () => {
    TestBed.configureTestingModule({
      providers: [
        {
          provide: I18nService,
          useValue: { t: (key: string, p?: { n?: number }) => (p ? `${key}:${p.n}` : key) },
        },
      ],
    });
    const fixture = TestBed.createComponent(Host);
    fixture.detectChanges();
    const el = fixture.nativeElement as HTMLElement;
    const [first, second] = Array.from(el.querySelectorAll('lmt-figure-tile'));
    const read = (tile: Element) => [
      tile.querySelector('strong')!.textContent!.trim(),
      tile.querySelector('span')!.textContent!.trim(),
    ];

    expect(Array.from(first.classList)).toEqual(expect.arrayContaining(['card', 'tile']));
    expect(second.classList.contains('tile')).toBe(true);
    expect(read(first)).toEqual(['3', 'f.books:3']);
    expect(read(second)).toEqual(['—', 'f.average']);
    expect(el.querySelector('[data-testid=fig-a]')!.tagName).toBe('STRONG');
    expect(first.querySelector('strong')!.classList.contains('warn')).toBe(true);
    expect(first.querySelector('span')!.classList.contains('muted')).toBe(true);
    expect(second.querySelector('span')!.classList.contains('muted')).toBe(false);

    fixture.componentInstance.a.set(0);
    fixture.componentInstance.b.set('42%');
    fixture.detectChanges();
    expect(read(first)).toEqual(['0', 'f.books:0']);
    expect(read(second)[0]).toBe('42%');
  });
});
