import { NgTemplateOutlet } from '@angular/common';
import {
  ChangeDetectionStrategy,
  Component,
  DOCUMENT,
  computed,
  inject,
  signal,
} from '@angular/core';

import { AuthService } from '../core/auth.service';
import {
  CLOCK,
  LOCAL_STORAGE,
  NOTIFICATIONS,
  TIMERS,
  WINDOW,
  readStorage,
  removeStorage,
  writeStorage,
} from '../core/browser-globals';
import { FileButtonComponent } from '../core/forms/file-button';
import { PasswordFieldComponent } from '../core/forms/password-field';
import { SelectFieldComponent, SelectOption } from '../core/forms/select-field';
import { TextFieldComponent } from '../core/forms/text-field';
import { TextareaFieldComponent } from '../core/forms/textarea-field';
import { I18nService } from '../core/i18n.service';
import { findLanguage } from '../core/languages';
import { OtpFieldComponent } from '../core/sign-in/otp-field';
import { TranslatePipe } from '../core/t.pipe';
import { SrcDirective } from '../core/ui/src.directive';
import { AccountApi } from './account-api';
import {
  MAX_DISPLAY_NAME,
  NOTIFY_PREFIX,
  PROFILE_LOCALES,
  canChangePassword,
  canConfirmCode,
  canSaveProfile,
  accountErrorKey,
  deleteErrorKey,
  deletionConfirmed,
  exportFileName,
  initials,
  notifyEndpoint,
  otpErrorKey,
  passwordErrorKey,
  passwordMismatch,
  photoProblem,
} from './account-rules';
import { downloadJson } from './download';
import { QrPath, qrPath } from './qr';

export const PUSH_KEY = 'lumetra.push.registered.v1';

/** One card's state: a request running, and the outcome of the last action. */
interface CardState {
  busy: boolean;
  message: string;
  ok: boolean;
}

type Card = 'profile' | 'password' | 'otp' | 'push' | 'data';

const IDLE: CardState = { busy: false, message: '', ok: false };

/** The file's bytes in base64 without the data-URL prefix. */
function readBase64(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result ?? '');
      resolve(url.slice(url.indexOf(',') + 1));
    };
    reader.onerror = () => reject(reader.error ?? new Error('read failed'));
    reader.readAsDataURL(file);
  });
}

/**
 * The user's account and privacy page: profile and photo, password, two-step
 * sign-in, this device's notifications, and the account's data. Each card
 * reports the outcome of its own last action in its own message line.
 */
@Component({
  selector: 'lmt-account',
  imports: [
    NgTemplateOutlet,
    TranslatePipe,
    TextFieldComponent,
    PasswordFieldComponent,
    SelectFieldComponent,
    TextareaFieldComponent,
    FileButtonComponent,
    OtpFieldComponent,
    SrcDirective,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './account.page.css',
  // The learner's shell leaves the margins to its pages; the staff shell's own stand in there.
  host: { class: 'page' },
  templateUrl: './account.page.html',
})
export default class AccountPage {
  private readonly auth = inject(AuthService);
  private readonly api = inject(AccountApi);
  private readonly i18n = inject(I18nService);
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly notifications = inject(NOTIFICATIONS);
  private readonly timers = inject(TIMERS);
  private readonly win = inject(WINDOW);
  private readonly document = inject(DOCUMENT);
  private readonly now = inject(CLOCK);

  protected readonly online = this.auth.backendBacked;
  protected readonly maxName = MAX_DISPLAY_NAME;
  protected readonly locales: SelectOption[] = PROFILE_LOCALES.map((l) => ({
    value: l.code,
    label: l.name,
  }));

  protected readonly cards = signal<Readonly<Record<Card, CardState>>>({
    profile: IDLE,
    password: IDLE,
    otp: IDLE,
    push: IDLE,
    data: IDLE,
  });

  // Filled once, when the page opens.
  protected readonly displayName = signal(this.auth.user()?.displayName ?? '');
  /** The interface's own language, which the profile's language does not change. */
  protected readonly interfaceLanguage = computed(
    () => findLanguage(this.i18n.lang())?.nativeName ?? this.i18n.lang(),
  );
  protected readonly locale = signal(this.auth.user()?.locale ?? 'tr');
  protected readonly avatarUrl = signal(this.auth.user()?.avatarUrl ?? '');
  protected readonly initials = computed(() => initials(this.displayName()));
  protected readonly canSave = computed(() =>
    canSaveProfile(this.displayName(), this.cards().profile.busy),
  );

  protected readonly pwCurrent = signal('');
  protected readonly pwNew = signal('');
  protected readonly pwRepeat = signal('');
  private readonly pwForm = computed(() => ({
    current: this.pwCurrent(),
    next: this.pwNew(),
    repeat: this.pwRepeat(),
  }));
  protected readonly pwMismatch = computed(() => passwordMismatch(this.pwForm()));
  protected readonly canChangePw = computed(() =>
    canChangePassword(this.pwForm(), this.cards().password.busy),
  );

  protected readonly otpSecret = signal('');
  protected readonly otpUri = signal('');
  protected readonly otpCode = signal('');
  protected readonly recoveryCodes = signal<readonly string[]>([]);
  protected readonly qr = computed<QrPath | null>(() =>
    this.otpUri() ? qrPath(this.otpUri()) : null,
  );
  protected readonly canConfirm = computed(() =>
    canConfirmCode(this.otpCode(), this.cards().otp.busy),
  );
  protected readonly confirmingDisable = signal(false);
  /** Two-step sign-in is on: setting it up again makes no sense until it is turned off. */
  protected readonly otpOn = computed(() => this.auth.user()?.twoFactor === true);

  protected readonly pushRegistered = signal(readStorage(this.storage, PUSH_KEY) === '1');
  protected readonly permission = computed(() => {
    this.cards(); // read again after each action of a card
    if (!this.notifications.supported()) return 'unsupported';
    return this.notifications.permission();
  });

  protected readonly deleting = signal(false);
  protected readonly deleteWord = signal('');
  protected readonly deletePassword = signal('');
  protected readonly canDelete = computed(
    () =>
      !this.cards().data.busy &&
      this.deletePassword() !== '' &&
      deletionConfirmed(this.deleteWord(), this.i18n.t('account.deleteWord')),
  );

  // --- profile -----------------------------------------------------------

  protected async choosePhoto(file: File): Promise<void> {
    const problem = photoProblem(file);
    if (problem) {
      this.report('profile', problem, false);
      return;
    }
    this.begin('profile');
    let url: string;
    try {
      url = await this.api.uploadPhoto({
        filename: file.name,
        contentType: file.type,
        dataBase64: await readBase64(file),
      });
    } catch {
      this.report('profile', 'account.photoFailed', false);
      return;
    }
    this.avatarUrl.set(url);
    await this.saveProfile();
  }

  protected removePhoto(): void {
    this.avatarUrl.set('');
  }

  protected async saveProfile(): Promise<void> {
    this.begin('profile');
    const change = {
      displayName: this.displayName().trim(),
      locale: this.locale(),
      avatarUrl: this.avatarUrl(),
    };
    try {
      await this.api.saveProfile(change);
    } catch (error) {
      this.report('profile', accountErrorKey(error), false);
      return;
    }
    this.auth.userChanged({ displayName: change.displayName, avatarUrl: change.avatarUrl });
    this.report('profile', 'account.profileSaved', true);
  }

  // --- password ----------------------------------------------------------

  protected async changePassword(event: Event): Promise<void> {
    event.preventDefault();
    if (!this.canChangePw()) return;
    this.begin('password');
    try {
      await this.api.changePassword(this.pwCurrent(), this.pwNew());
    } catch (error) {
      this.report('password', passwordErrorKey(error), false);
      return;
    }
    this.pwCurrent.set('');
    this.pwNew.set('');
    this.pwRepeat.set('');
    this.report('password', 'account.pwSaved', true);
  }

  // --- two-step sign-in --------------------------------------------------

  protected async startEnrolment(): Promise<void> {
    this.begin('otp');
    this.recoveryCodes.set([]);
    try {
      const enrolment = await this.api.enroll();
      this.otpSecret.set(enrolment.secret);
      this.otpUri.set(enrolment.uri);
      this.otpCode.set('');
    } catch (error) {
      this.report('otp', accountErrorKey(error), false);
      return;
    }
    this.report('otp', '', false);
  }

  protected async confirmCode(event: Event): Promise<void> {
    event.preventDefault();
    if (!this.canConfirm()) return;
    this.begin('otp');
    try {
      this.recoveryCodes.set(await this.api.verify(this.otpCode()));
    } catch (error) {
      this.report('otp', otpErrorKey(error), false);
      return;
    }
    this.otpSecret.set('');
    this.otpUri.set('');
    this.otpCode.set('');
    this.auth.userChanged({ twoFactor: true });
    this.report('otp', 'account.otpOn', true);
  }

  protected async disableOtp(): Promise<void> {
    this.confirmingDisable.set(false);
    this.begin('otp');
    try {
      await this.api.disable();
    } catch (error) {
      this.report('otp', accountErrorKey(error), false);
      return;
    }
    this.recoveryCodes.set([]);
    this.auth.userChanged({ twoFactor: false });
    this.report('otp', 'account.otpOff', true);
  }

  // --- notifications -----------------------------------------------------

  protected async registerPush(): Promise<void> {
    this.begin('push');
    const permission = await this.notifications.request().catch(() => 'denied' as const);
    if (permission !== 'granted') {
      this.report('push', 'account.pushDenied', false);
      return;
    }
    const agent = this.win.navigator?.userAgent ?? '';
    try {
      await this.api.register({
        kind: 'webpush',
        endpoint: notifyEndpoint(agent),
        deviceLabel: this.win.navigator?.platform || 'web',
      });
    } catch {
      this.report('push', 'account.pushFailed', false);
      return;
    }
    writeStorage(this.storage, PUSH_KEY, '1');
    this.pushRegistered.set(true);
    this.report('push', 'account.pushOn', true);
  }

  protected async removePush(): Promise<void> {
    this.begin('push');
    try {
      const mine = (await this.api.pushSubscriptions()).filter((s) =>
        s.endpoint.startsWith(NOTIFY_PREFIX),
      );
      for (const subscription of mine) await this.api.unregister(subscription.id);
    } catch {
      this.report('push', 'account.pushFailed', false);
      return;
    }
    removeStorage(this.storage, PUSH_KEY);
    this.pushRegistered.set(false);
    this.report('push', 'account.pushOff', true);
  }

  // --- data --------------------------------------------------------------

  protected async exportData(): Promise<void> {
    this.begin('data');
    try {
      const data = await this.api.exportData();
      downloadJson(this.document, exportFileName(this.now()), data);
    } catch {
      this.report('data', 'account.saveFailed', false);
      return;
    }
    this.report('data', 'account.exportStarted', true);
  }

  protected async deleteAccount(event: Event): Promise<void> {
    event.preventDefault();
    if (!this.canDelete()) return;
    this.begin('data');
    try {
      await this.api.deleteAccount(this.deletePassword());
    } catch (error) {
      this.report('data', deleteErrorKey(error), false);
      return;
    }
    this.report('data', 'account.deleted', true);
    this.timers.setTimeout(() => this.auth.logout('user'), 1_500);
  }

  private begin(card: Card): void {
    this.cards.update((all) => ({ ...all, [card]: { busy: true, message: '', ok: false } }));
  }

  private report(card: Card, message: string, ok: boolean): void {
    this.cards.update((all) => ({ ...all, [card]: { busy: false, message, ok } }));
  }
}
