import { DOCUMENT, Injectable, effect, inject, signal, untracked } from '@angular/core';

import { AuthService } from './auth.service';
import { LearnerPrefsService } from './learner-prefs.service';
import { Tenant } from './tenant';
import {
  DEFAULT_LAYOUT,
  LAYOUT_PRESETS,
  LayoutId,
  THEME_PRESETS,
  THEME_PROPERTIES,
  ThemeTokens,
  findPreset,
  tenantTokens,
  tokenStyles,
} from './themes';

/**
 * Writes the theme onto the document root for the life of the client: the
 * active workspace's theme, under the signed-in user's own preset when they
 * chose one (their choice applies to them, on this device, from start-up on).
 * Lets screens preview a token set live.
 */
@Injectable({ providedIn: 'root' })
export class ThemeService {
  private readonly document = inject(DOCUMENT);
  private readonly auth = inject(AuthService);
  private readonly prefs = inject(LearnerPrefsService);

  private readonly tenantIdState = signal<string | null>(null);
  private readonly layoutState = signal<LayoutId>(DEFAULT_LAYOUT);
  private readonly personalState = signal<string | null>(null);

  readonly activeTenantId = this.tenantIdState.asReadonly();
  readonly activeLayout = this.layoutState.asReadonly();
  /** The user's own preset as written on the document; null while the workspace's shows. */
  readonly personalPresetId = this.personalState.asReadonly();
  readonly presets = THEME_PRESETS;
  readonly layouts = LAYOUT_PRESETS;

  constructor() {
    // Whichever arrives first at start-up, the workspace or the stored choice, both end up
    // applied in this order.
    effect(() => {
      const tenant = this.auth.activeTenant();
      const presetId = this.prefs.pref().themePresetId;
      untracked(() => this.applyLayers(tenant ?? undefined, presetId));
    });
  }

  /** Applies the active workspace's theme and then the user's own preset, if any. */
  applyChosen(): void {
    this.applyLayers(this.auth.activeTenant() ?? undefined, this.prefs.pref().themePresetId);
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

  private applyLayers(tenant: Tenant | undefined, presetId: string | null): void {
    this.applyTenant(tenant);
    // A stored id no preset has any longer leaves the workspace's theme showing.
    const preset = findPreset(presetId ?? undefined);
    if (preset) this.previewTokens(preset.tokens);
    this.personalState.set(preset?.id ?? null);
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
