import {
  ChangeDetectionStrategy,
  Component,
  DOCUMENT,
  computed,
  inject,
  signal,
} from '@angular/core';

import { ApiClient } from '../../core/api-client';
import { AuthService } from '../../core/auth.service';
import { asRecord, text } from '../../core/backend';
import { ColorFieldComponent } from '../../core/forms/color-field';
import { FileButtonComponent } from '../../core/forms/file-button';
import { TextFieldComponent } from '../../core/forms/text-field';
import { I18nService } from '../../core/i18n.service';
import { platformOrigin } from '../../core/runtime';
import { TranslatePipe } from '../../core/t.pipe';
import { ThemeService } from '../../core/theme.service';
import { LayoutId, ThemePreset } from '../../core/themes';
import { SrcDirective } from '../../core/ui/src.directive';
import {
  BrandingState,
  TEXT_LANGS,
  brandingBody,
  brandingFrom,
  brandingSaveErrorKey,
  previewVars,
  withText,
} from './branding-rules';

const THEME_TEXT: Readonly<Record<string, string>> = {
  'lumetra-classic': 'branding.themeClassic',
  'nordic-steel': 'branding.themeNordic',
  'anadolu-green': 'branding.themeAnadolu',
  'warm-ochre': 'branding.themeOchre',
  'midnight-focus': 'branding.themeMidnight',
};

/** The workspace's look and its branded sign-in page, with a live preview. */
@Component({
  selector: 'lmt-branding',
  imports: [
    ColorFieldComponent,
    FileButtonComponent,
    TranslatePipe,
    TextFieldComponent,
    SrcDirective,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './branding.page.css',
  templateUrl: './branding.page.html',
})
export default class BrandingPage {
  private readonly api = inject(ApiClient);
  private readonly auth = inject(AuthService);
  private readonly i18n = inject(I18nService);
  private readonly theme = inject(ThemeService);
  private readonly document = inject(DOCUMENT);

  protected readonly state = signal<BrandingState>(brandingFrom(this.auth.activeTenant()));
  protected readonly editLang = signal<string>(
    (TEXT_LANGS as readonly string[]).includes(this.i18n.lang()) ? this.i18n.lang() : 'en',
  );
  protected readonly message = signal('');
  protected readonly messageError = signal(false);
  protected readonly uploading = signal(false);
  protected readonly langs = TEXT_LANGS;
  protected readonly presets = this.theme.presets;
  protected readonly layouts = this.theme.layouts;
  protected readonly origin = platformOrigin();

  protected readonly slug = computed(() => this.auth.activeTenant()?.slug ?? '');
  protected readonly tenantName = computed(() => {
    const tenant = this.auth.activeTenant();
    if (tenant?.name) return tenant.name;
    const session = this.auth.session();
    return (
      session?.user.memberships.find((m) => m.tenantId === session.activeTenantId)?.tenantName ?? ''
    );
  });
  protected readonly vars = computed(() => previewVars(this.state()));
  protected readonly welcomeText = computed(() => this.state().welcome[this.editLang()] ?? '');
  protected readonly taglineText = computed(() => this.state().tagline[this.editLang()] ?? '');

  constructor() {
    if (this.auth.backendBacked()) {
      // The fresh branding replaces what the page opened with, unless the user has started
      // editing: a change made while it loaded is kept.
      const opened = this.state();
      void this.auth.refreshTenant().then(
        () => {
          if (this.state() === opened) this.state.set(brandingFrom(this.auth.activeTenant()));
        },
        () => undefined,
      );
    }
  }

  protected set<K extends keyof BrandingState>(key: K, value: BrandingState[K]): void {
    this.state.update((s) => ({ ...s, [key]: value }));
  }

  protected setText(key: 'welcome' | 'tagline', value: string): void {
    this.state.update((s) => ({ ...s, [key]: withText(s[key], this.editLang(), value) }));
  }

  protected themeText(preset: ThemePreset): string {
    return THEME_TEXT[preset.id] ?? '';
  }

  protected chooseTheme(preset: ThemePreset): void {
    this.set('themePresetId', preset.id);
    this.theme.previewTokens(preset.tokens);
  }

  protected chooseLayout(id: LayoutId): void {
    this.set('layoutPreset', id);
    this.document.documentElement.setAttribute('data-layout', id);
  }

  protected async upload(file: File, key: 'logoUrl' | 'heroUrl'): Promise<void> {
    this.uploading.set(true);
    this.message.set('');
    try {
      const dataUrl = await new Promise<string>((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = () => resolve(String(reader.result));
        reader.onerror = () => reject(reader.error ?? new Error('unreadable file'));
        reader.readAsDataURL(file);
      });
      const reply = await this.api.post('/media/upload', {
        purpose: 'logo',
        filename: file.name,
        content_type: file.type,
        data_base64: dataUrl.slice(dataUrl.indexOf(',') + 1),
      });
      this.set(key, text(asRecord(reply)['url']));
    } catch {
      this.messageError.set(true);
      this.message.set('branding.uploadFailed');
    } finally {
      this.uploading.set(false);
    }
  }

  protected async save(): Promise<void> {
    this.message.set('');
    if (this.auth.backendBacked()) {
      try {
        const tenantId = this.auth.session()?.activeTenantId ?? '';
        await this.api.patch('/tenant/branding', {
          tenant_id: tenantId,
          ...brandingBody(this.state()),
        });
        await this.auth.refreshTenant();
        this.theme.applyTenant(this.auth.activeTenant() ?? undefined);
        this.messageError.set(false);
        this.message.set('branding.saved');
      } catch (error) {
        this.messageError.set(true);
        this.message.set(brandingSaveErrorKey(error));
      }
      return;
    }
    // Without the backend nothing can be stored.
    this.messageError.set(true);
    this.message.set('branding.cantSave');
  }
}
