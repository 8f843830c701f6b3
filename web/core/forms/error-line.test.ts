import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { I18nService } from '../i18n.service';
import { ErrorLineComponent } from './error-line';

@Component({
  imports: [ErrorLineComponent],
  template: `
    <div id="keyed"><lmt-error-line [error]="key()" [params]="{ n: 2 }" testId="keyed" /></div>
    <div id="written"><lmt-error-line [text]="written()" compact /></div>
    <div id="standing">
      <lmt-error-line testId="standing" standing>
        @if (kind()) {
          <strong>{{ kind() }}</strong>
        }
      </lmt-error-line>
    </div>
  `,
})
class Host {
  readonly key = signal('');
  readonly written = signal('');
  readonly kind = signal('');
}

function render() {
  TestBed.configureTestingModule({
    providers: [
      {
        provide: I18nService,
        useValue: { t: (key: string, p?: { n?: number }) => `${key}(${p?.n ?? ''})` },
      },
    ],
  });
  const fixture = TestBed.createComponent(Host);
  fixture.detectChanges();
  const el = fixture.nativeElement as HTMLElement;
  const alert = (id: string) => el.querySelector<HTMLElement>(`#${id} [role=alert]`);
  return { fixture, host: fixture.componentInstance, alert };
}

describe('ErrorLineComponent', () => {
  it('shows an alert only while there is a message, translated or as written', () => {
    const { fixture, host, alert } = render();
    expect(alert('keyed')).toBeNull();
    expect(alert('written')).toBeNull();

    host.key.set('form.failed');
    host.written.set('Row 3: no such learner\nRow 4: taken');
    fixture.detectChanges();
    expect(alert('keyed')!.textContent!.trim()).toBe('form.failed(2)');
    expect(alert('keyed')!.dataset['testid']).toBe('keyed');
    expect(alert('keyed')!.classList.contains('alert-bad')).toBe(true);
    const written = alert('written')!;
    expect(written.textContent!.trim()).toBe('Row 3: no such learner\nRow 4: taken');
    expect([written.dir, written.className.includes('compact')]).toEqual(['auto', true]);
    expect(alert('keyed')!.getAttribute('dir')).toBeNull();

    host.key.set('');
    fixture.detectChanges();
    expect(alert('keyed')).toBeNull();
  });

  it('keeps a standing alert in the page while empty, and fills it with projected content', () => {
    const { fixture, host, alert } = render();
    const standing = alert('standing')!;
    expect(standing.textContent!.trim()).toBe('');
    expect(standing.children.length).toBe(0);

    host.kind.set('Offline');
    fixture.detectChanges();
    expect(alert('standing')).toBe(standing);
    expect(standing.querySelector('strong')!.textContent).toBe('Offline');
  });
});
