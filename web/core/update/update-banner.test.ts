import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { I18nService } from '../i18n.service';
import { UpdateBannerComponent } from './update-banner';
import { UpdateService } from './update.service';
import { ReleaseRecord, UpdatePhase } from './update-rules';

function render(kind: 'desktop' | 'mobile', route: 'self' | 'package' = 'self') {
  const phase = signal<UpdatePhase>('idle');
  const release = signal<ReleaseRecord | null>({
    version: '0.2.11',
    url: 'u',
    sha256: 'h',
    sig: '',
    notes: { en: 'Faster reader' },
  });
  const calls: string[] = [];
  const updates = {
    kind,
    phase,
    release,
    percent: signal(42),
    route: signal(route),
    start: () => calls.push('start'),
    install: () => calls.push('install'),
    later: () => {
      calls.push('later');
      phase.set('idle');
    },
  };
  TestBed.configureTestingModule({
    providers: [
      { provide: UpdateService, useValue: updates },
      {
        provide: I18nService,
        useValue: {
          lang: () => 'en',
          pick: (field: unknown) =>
            typeof field === 'string' ? field : (field as Record<string, string>)['en'],
          t: (key: string, params?: object) => (params ? `${key} ${JSON.stringify(params)}` : key),
        },
      },
    ],
  });
  const fixture = TestBed.createComponent(UpdateBannerComponent);
  const show = (next: UpdatePhase) => {
    phase.set(next);
    fixture.detectChanges();
    return fixture.nativeElement as HTMLElement;
  };
  return { show, calls, release };
}

describe('UpdateBannerComponent', () => {
  it('starts the checker and shows nothing while idle or without a release', () => {
    const { show, calls, release } = render('desktop');
    expect(calls).toEqual(['start']);
    expect(show('idle').textContent?.trim()).toBe('');
    release.set(null);
    expect(show('available').textContent?.trim()).toBe('');
  });

  it('offers the release with its notes, "Update now" and "Later"', () => {
    const { show, calls } = render('desktop');
    const band = show('available');
    expect(band.textContent).toContain('update.ready {"v":"0.2.11"}');
    expect(band.textContent).toContain('Faster reader');
    const [now, later] = Array.from(band.querySelectorAll('button'));
    now.click();
    later.click();
    expect(calls).toEqual(['start', 'install', 'later']);
  });

  it('tells a packaged copy that the system installs the release, without "Update now"', () => {
    const { show } = render('desktop', 'package');
    const band = show('available');
    expect(band.textContent).toContain('update.ready {"v":"0.2.11"}');
    expect(band.textContent).toContain('update.viaSystem');
    const buttons = Array.from(band.querySelectorAll('button'));
    expect(buttons.map((b) => b.textContent?.trim())).toEqual(['update.later']);
  });

  it('shows progress, then the restart notice or the installer hint', () => {
    const { show } = render('desktop');
    const downloading = show('downloading');
    expect(downloading.textContent).toContain('update.downloading {"v":"0.2.11","p":42}');
    expect(downloading.querySelector<HTMLElement>('.bar > div')?.style.width).toBe('42%');
    expect(downloading.querySelector('[role=status]')?.getAttribute('aria-live')).toBe('polite');
    expect(show('installing').textContent).toContain('update.restarting');
  });

  it('uses the alert band for failures; the desktop links the download page', () => {
    const desktop = render('desktop');
    const failed = desktop.show('error');
    expect(failed.querySelector('[role=alert]')?.classList).toContain('alert');
    expect(failed.textContent).toContain('update.failedHelp');
    expect(failed.querySelector('a')?.getAttribute('href')).toMatch(/\/download$/);
    TestBed.resetTestingModule();

    const mobile = render('mobile');
    expect(mobile.show('installing').textContent).toContain('update.installer');
    expect(mobile.show('error').querySelector('a')).toBeNull();
    expect(mobile.show('needs_permission').textContent).toContain('update.permissionHelp');
  });
});
