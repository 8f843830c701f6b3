import { ChangeDetectionStrategy, Component, DOCUMENT, inject, signal } from '@angular/core';

import { LOCAL_STORAGE, WINDOW, writeStorage } from '../browser-globals';

export const DARK_KEY = 'lumetra.dark.v1';

/**
 * The mode at start: the stored choice, else the system's preference; light
 * when storage cannot be read at all.
 */
export function initialDark(storage: Storage | null, prefersDark: () => boolean): boolean {
  let stored: string | null;
  try {
    if (!storage) return false;
    stored = storage.getItem(DARK_KEY);
  } catch {
    return false;
  }
  if (stored === '1') return true;
  if (stored === '0') return false;
  return prefersDark();
}

/** The learner shell's light/dark switch; the choice is stored, so it wins from then on. */
@Component({
  selector: 'lmt-dark-toggle',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <button
      type="button"
      class="toggle"
      [attr.aria-label]="dark() ? 'Light mode' : 'Dark mode'"
      [title]="dark() ? 'Light mode' : 'Dark mode'"
      (click)="set(!dark())"
    >
      <span aria-hidden="true">{{ dark() ? '☀' : '☾' }}</span>
    </button>
  `,
  styles: `
    .toggle {
      display: grid;
      place-items: center;
      width: 32px;
      height: 32px;
      border: 1px solid rgb(255 255 255 / 18%);
      border-radius: 50%;
      background: transparent;
      color: inherit;
      font-size: 1rem;
      cursor: pointer;
    }
  `,
})
export class DarkToggleComponent {
  private readonly document = inject(DOCUMENT);
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly win = inject(WINDOW);

  protected readonly dark = signal(false);

  constructor() {
    this.set(
      initialDark(this.storage, () => {
        try {
          return this.win.matchMedia('(prefers-color-scheme: dark)').matches;
        } catch {
          return false;
        }
      }),
    );
  }

  protected set(dark: boolean): void {
    this.dark.set(dark);
    this.document.documentElement.setAttribute('data-theme', dark ? 'dark' : 'light');
    writeStorage(this.storage, DARK_KEY, dark ? '1' : '0');
  }
}
