import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { NgTemplateOutlet } from '@angular/common';
import { RouterLink } from '@angular/router';

import { FETCH, WINDOW } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { LanguagePickerComponent } from '../../core/language-picker';
import { TranslatePipe } from '../../core/t.pipe';
import { Platform, aptCommands, downloadTexts, platformOrder } from './download-content';
import { Availability, Os, availability, detectOs, sizeText } from '../shared/store-rules';

/**
 * The public web site's landing page: the apps are where books open, so it
 * offers the installer for this device and lists the platforms, each only
 * as downloadable as the site confirms.
 */
@Component({
  selector: 'lmt-download',
  imports: [RouterLink, LanguagePickerComponent, NgTemplateOutlet, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: '../shared/store.css',
  templateUrl: './download.page.html',
  styles: `
    .steps {
      display: grid;
      gap: var(--space-2);
      margin: 0;
      padding-inline-start: 1.4em;
    }
    .platforms {
      display: grid;
      grid-template-columns: repeat(auto-fill, minmax(min(100%, 220px), 1fr));
      gap: var(--space-3);
    }
    .platform {
      display: grid;
      gap: var(--space-2);
      align-content: start;
    }
    .platform.mine {
      border: 2px solid var(--accent);
    }
    .file {
      overflow-wrap: anywhere;
    }
    .commands {
      margin: 0;
      padding: var(--space-2);
      overflow-x: auto;
      background: var(--paper-2, rgba(127, 127, 127, 0.12));
      border-radius: 6px;
      /* Long addresses wrap instead of widening the card; copying keeps each line whole. */
      white-space: pre-wrap;
      overflow-wrap: anywhere;
    }
  `,
})
export default class DownloadPage {
  private readonly i18n = inject(I18nService);
  private readonly fetchFn = inject(FETCH);
  private readonly win = inject(WINDOW);

  protected readonly texts = computed(() => downloadTexts(this.i18n.lang()));
  protected readonly detected: Os | null = detectOs(
    this.win.navigator?.userAgent ?? '',
    this.win.navigator?.maxTouchPoints ?? 0,
  );
  /** Adding this site's APT source, for the Linux card. */
  protected readonly aptCommands = aptCommands(this.win.location?.origin ?? '');
  /** Per file: unset while its check runs. */
  private readonly checks = signal<Readonly<Record<string, Availability>>>({});

  protected readonly platforms = computed(() =>
    platformOrder(this.texts().platforms, this.detected),
  );
  /** The detected system's entry, or Windows when nothing was recognised. */
  protected readonly mine = computed(
    () =>
      this.platforms().find((p) => p.os === (this.detected ?? 'windows')) ?? this.platforms()[0],
  );

  constructor() {
    for (const platform of this.texts().platforms) {
      if (platform.file) void this.check(platform.file);
    }
  }

  protected state(platform: Platform): 'checking' | 'available' | 'unavailable' {
    if (!platform.file) return 'unavailable';
    const result = this.checks()[platform.file];
    if (!result) return 'checking';
    return result.available ? 'available' : 'unavailable';
  }

  protected sizeLine(platform: Platform): string {
    const size = platform.file ? (this.checks()[platform.file]?.size ?? 0) : 0;
    return size > 0 ? `${platform.file} · ${sizeText(size)}` : '';
  }

  protected href(platform: Platform): string {
    return `/downloads/${platform.file}`;
  }

  protected note(platform: Platform): string {
    if (platform.os === 'android' && this.state(platform) !== 'available') return '';
    if (platform.os === 'linux' && this.state(platform) !== 'available') return '';
    return this.texts().notes[platform.os] ?? '';
  }

  private async check(file: string): Promise<void> {
    let result: Availability;
    try {
      const reply = await this.fetchFn(`/downloads/${encodeURIComponent(file)}`, {
        method: 'HEAD',
        cache: 'no-store',
      });
      result = availability(
        reply.status,
        reply.headers.get('content-type'),
        reply.headers.get('content-length'),
      );
    } catch {
      result = { available: false, size: 0 };
    }
    this.checks.update((checks) => ({ ...checks, [file]: result }));
  }
}
