import { Injectable, effect, inject, signal } from '@angular/core';
import { Title } from '@angular/platform-browser';
import { ActivatedRouteSnapshot, RouterStateSnapshot, TitleStrategy } from '@angular/router';

import { I18nService } from '../i18n.service';

/** The route data entry that names a route's window-title key. */
export const TITLE_KEY = 'titleKey';

/** The title key of the deepest matched route that has one, or null. */
export function deepestTitleKey(root: ActivatedRouteSnapshot): string | null {
  let key: string | null = null;
  for (let route: ActivatedRouteSnapshot | null = root; route; route = route.firstChild) {
    const own = route.routeConfig?.data?.[TITLE_KEY];
    if (typeof own === 'string') key = own;
  }
  return key;
}

/** "Quillara — <page title>", or the tagline where no route names a title. */
export function windowTitle(t: (key: string) => string, key: string | null): string {
  return `${t('app.title')} — ${t(key ?? 'app.marginThinks')}`;
}

/**
 * Sets the window title after every completed navigation and again whenever
 * the language (or a late-loading language file) changes. Until the first
 * navigation completes, the document keeps its static title.
 */
@Injectable({ providedIn: 'root' })
export class WindowTitleStrategy extends TitleStrategy {
  private readonly i18n = inject(I18nService);
  private readonly title = inject(Title);
  /** undefined until the first navigation completes. */
  private readonly key = signal<string | null | undefined>(undefined);

  constructor() {
    super();
    effect(() => {
      const key = this.key();
      if (key !== undefined) this.title.setTitle(windowTitle((k) => this.i18n.t(k), key));
    });
  }

  override updateTitle(snapshot: RouterStateSnapshot): void {
    const key = deepestTitleKey(snapshot.root);
    this.key.set(key);
    // Set at once as well, so the title is right before the next change detection.
    this.title.setTitle(windowTitle((k) => this.i18n.t(k), key));
  }
}
