import { DOCUMENT, Injectable, effect, inject, signal, untracked } from '@angular/core';

import { AuthService } from './auth.service';
import { Tenant } from './tenant';
import {
  DEFAULT_LAYOUT,
  LAYOUT_PRESETS,
  LayoutId,
  THEME_PRESETS,
  THEME_PROPERTIES,
  ThemeTokens,
  tenantTokens,
  tokenStyles,
} from './themes';

/**
 * Writes the active workspace's theme onto the document root, following the
 * session's workspace for the life of the client, and lets screens preview a
 * token set live.
 */
@Injectable({ providedIn: 'root' })
export class ThemeService {
  private readonly document = inject(DOCUMENT);
  private readonly auth = inject(AuthService);

  private readonly tenantIdState = signal<string | null>(null);
  private readonly layoutState = signal<LayoutId>(DEFAULT_LAYOUT);

  readonly activeTenantId = this.tenantIdState.asReadonly();
  readonly activeLayout = this.layoutState.asReadonly();
  readonly presets = THEME_PRESETS;
  readonly layouts = LAYOUT_PRESETS;

  constructor() {
    effect(() => {
      const tenant = this.auth.activeTenant();
      untracked(() => this.applyTenant(tenant ?? undefined));
    });
  }

  /** The workspace's theme, or the stylesheet's defaults without one. */
  applyTenant(tenant?: Tenant): void {
    const root = this.document.documentElement;
    if (!tenant) {
      for (const property of THEME_PROPERTIES) root.style.removeProperty(property);
      for (const name of ['data-tenant', 'data-layout', 'data-density']) {
        root.removeAttribute(name);
      }
      this.tenantIdState.set(null);
      this.layoutState.set(DEFAULT_LAYOUT);
      return;
    }
    this.previewTokens(tenantTokens(tenant));
    const layout = tenant.layoutPreset ?? DEFAULT_LAYOUT;
    root.setAttribute('data-tenant', tenant.slug);
    root.setAttribute('data-layout', layout);
    this.tenantIdState.set(tenant.id);
    this.layoutState.set(layout);
  }

  /**
   * Writes a token set: each property is set where the token has a value and
   * removed otherwise, so no earlier theme's value lingers.
   */
  previewTokens(tokens: ThemeTokens = {}): void {
    const root = this.document.documentElement;
    for (const [property, value] of tokenStyles(tokens)) {
      if (value) root.style.setProperty(property, value);
      else root.style.removeProperty(property);
    }
    if (tokens.density) root.setAttribute('data-density', tokens.density);
    else root.removeAttribute('data-density');
  }
}
