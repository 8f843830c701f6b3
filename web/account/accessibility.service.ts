import { DOCUMENT, Injectable, effect, inject, signal } from '@angular/core';

import { LOCAL_STORAGE, readStorage, writeStorage } from '../core/browser-globals';
import {
  A11Y_KEY,
  A11yPrefs,
  DEFAULT_A11Y,
  FONT_SCALE_STEP,
  clampFontScale,
  parseA11y,
} from './settings-rules';

/**
 * Text size, the dyslexia-friendly font and high contrast on this device.
 * The preferences are written to the document root whenever they change and
 * once when the service starts (at start-up, so they last across restarts);
 * the stylesheet reacts to the attributes.
 */
@Injectable({ providedIn: 'root' })
export class AccessibilityService {
  private readonly document = inject(DOCUMENT);
  private readonly storage = inject(LOCAL_STORAGE);

  private readonly state = signal<A11yPrefs>(parseA11y(readStorage(this.storage, A11Y_KEY)));
  readonly prefs = this.state.asReadonly();

  constructor() {
    effect(() => this.apply(this.state()));
  }

  setFontScale(scale: number): void {
    this.state.update((prefs) => ({ ...prefs, fontScale: clampFontScale(scale) }));
  }

  smaller(): void {
    this.setFontScale(this.state().fontScale - FONT_SCALE_STEP);
  }

  larger(): void {
    this.setFontScale(this.state().fontScale + FONT_SCALE_STEP);
  }

  toggleDyslexic(): void {
    this.state.update((prefs) => ({ ...prefs, dyslexic: !prefs.dyslexic }));
  }

  toggleHighContrast(): void {
    this.state.update((prefs) => ({ ...prefs, highContrast: !prefs.highContrast }));
  }

  reset(): void {
    this.state.set({ ...DEFAULT_A11Y });
  }

  private apply(prefs: A11yPrefs): void {
    writeStorage(this.storage, A11Y_KEY, JSON.stringify(prefs));
    const root = this.document.documentElement;
    root.style.setProperty('--a11y-font-scale', String(prefs.fontScale));
    root.style.fontSize = `${prefs.fontScale * 100}%`;
    root.toggleAttribute('data-dyslexic', prefs.dyslexic);
    root.toggleAttribute('data-high-contrast', prefs.highContrast);
  }
}
