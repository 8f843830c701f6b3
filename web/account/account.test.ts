import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { AuthService } from '../core/auth.service';
import { ApiError } from '../core/backend';
import {
  CLOCK,
  LOCAL_STORAGE,
  NOTIFICATIONS,
  NotificationApi,
  TIMERS,
  WINDOW,
} from '../core/browser-globals';
import { I18nService } from '../core/i18n.service';
import { MemoryStorage, fakeWindow } from '../core/testing';
import { MediaService } from '../core/media.service';
import { User } from '../core/session';
import { AccountApi } from './account-api';
import {
  canChangePassword,
  deleteErrorKey,
  deletionConfirmed,
  initials,
  notifyEndpoint,
  otpErrorKey,
  passwordErrorKey,
  photoProblem,
} from './account-rules';
import AccountPage, { PUSH_KEY } from './account.page';
import { ManualTimers, settle } from './testing';

const failure = (status: number, code?: string): ApiError => ({ status, code, message: 'x' });

describe('account rules', () => {
  it.each([
    ['Ada Lovelace King', 'AL'],
    ['  ada  ', 'A'],
    ['', '?'],
    ['élodie durand', 'ÉD'],
  ])('initials of %j are %s', (name, expected) => {
    expect(initials(name)).toBe(expected);
  });

  it.each([
    [{ current: 'old', next: 'abcdefg', repeat: 'abcdefg' }, false],
    [{ current: 'old', next: 'abcdefgh', repeat: 'abcdefgh' }, true],
    [{ current: '', next: 'abcdefgh', repeat: 'abcdefgh' }, false],
    [{ current: 'old', next: 'abcdefgh', repeat: 'abcdefgX' }, false],
  ])('password form %j may be sent: %s', (form, allowed) => {
    expect(canChangePassword(form, false)).toBe(allowed);
  });

  it.each([
    ['delete', true],
    ['DELETE ', true],
    ['DELETED', false],
    ['', false],
  ])('deletion confirmed by %j: %s', (typed, ok) => {
    expect(deletionConfirmed(typed, 'DELETE')).toBe(ok);
  });

  it('reads failures by status (or by the status in the message)', () => {
    expect(passwordErrorKey(failure(401))).toBe('account.pwWrong');
    expect(passwordErrorKey(failure(500))).toBe('account.saveFailed');
    expect(otpErrorKey({ status: 0, message: 'HTTP 400' })).toBe('account.otpWrong');
    expect(deleteErrorKey(failure(409, 'last_owner'))).toBe('account.lastOwner');
    expect(deleteErrorKey(failure(403, 'wrong_password'))).toBe('account.pwWrong');
  });

  it('checks a photo before any upload', () => {
    expect(photoProblem({ size: 6 * 1024 * 1024, type: 'image/png' })).toBe('account.photoTooBig');
    expect(photoProblem({ size: 4 * 1024 * 1024, type: 'image/webp' })).toBeNull();
    expect(photoProblem({ size: 10, type: 'image/gif' })).toBe('account.photoFailed');
  });

  it('names this device by its user agent', () => {
    expect(notifyEndpoint('Mozilla/5.0 (X11; Linux x86_64)')).toBe(
      'lumetra://notify/Mozilla-5-0--X11--Linux-x86-64-',
    );
  });
});

function fakeApi() {
  return {
    uploadPhoto: vi.fn(async () => '/media/avatar/new.png'),
    saveProfile: vi.fn(async () => undefined),
    changePassword: vi.fn(async () => undefined),
    enroll: vi.fn(async () => ({
      secret: 'JBSWY3DPEHPK3PXP',
      uri: 'otpauth://totp/Q:a?secret=JBSWY3DPEHPK3PXP',
    })),
    verify: vi.fn(async () => ['aaaaa-bbbbb', 'ccccc-ddddd']),
    disable: vi.fn(async () => undefined),
    pushSubscriptions: vi.fn(async () => [
      { id: 'p1', kind: 'webpush', endpoint: 'lumetra://notify/abc' },
      { id: 'p2', kind: 'fcm', endpoint: 'device-token' },
    ]),
    register: vi.fn(async () => undefined),
    unregister: vi.fn(async () => undefined),
    exportData: vi.fn(async (): Promise<unknown> => ({ profile: {} })),
    deleteAccount: vi.fn(async () => undefined),
  };
}

function render(api = fakeApi(), storage = new MemoryStorage()) {
  const user = signal<Partial<User>>({
    id: 'u1',
    displayName: 'Ada Lovelace',
    locale: 'en',
    avatarUrl: '/media/avatar/old.png',
  });
  const userChanged = vi.fn((patch: Partial<User>) => user.update((u) => ({ ...u, ...patch })));
  const logout = vi.fn();
  const timers = new ManualTimers();
  const notifications: NotificationApi = {
    supported: () => true,
    permission: () => 'granted',
    request: async () => 'granted',
    show: () => undefined,
  };
  TestBed.configureTestingModule({
    providers: [
      { provide: AccountApi, useValue: api },
      { provide: LOCAL_STORAGE, useValue: storage },
      { provide: TIMERS, useValue: timers },
      { provide: WINDOW, useValue: fakeWindow() },
      { provide: CLOCK, useValue: () => Date.UTC(2026, 0, 2) },
      { provide: NOTIFICATIONS, useValue: notifications },
      { provide: MediaService, useValue: { resolve: async () => 'blob:photo' } },
      {
        provide: AuthService,
        useValue: {
          user,
          backendBacked: signal(true),
          userChanged,
          logout,
        },
      },
      {
        provide: I18nService,
        useValue: {
          lang: signal('ar'),
          t: (key: string, params?: Record<string, unknown>) =>
            key === 'account.deleteWord'
              ? 'DELETE'
              : params && 'lang' in params
                ? `${key} ${params['lang']}`
                : key,
        },
      },
    ],
  });
  const fixture = TestBed.createComponent(AccountPage);
  fixture.detectChanges();
  const el = fixture.nativeElement as HTMLElement;
  const $ = <T extends Element = HTMLElement>(id: string) =>
    el.querySelector<T>(`[data-testid="${id}"]`)!;
  const flush = async () => {
    await settle();
    fixture.detectChanges();
  };
  const type = (id: string, value: string) => {
    const input = el.querySelector<HTMLInputElement>(`#${id}`)!;
    input.value = value;
    input.dispatchEvent(new Event('input'));
    fixture.detectChanges();
  };
  const message = (card: string) => $(`account-${card}-message`).textContent!.trim();
  return { fixture, el, $, flush, type, message, api, user, userChanged, logout, timers, storage };
}

describe('AccountPage', () => {
  it('saves the profile into the session, and removing the photo sends null', async () => {
    const page = render();
    page.type('account-name', '  Ada King ');
    page.el.querySelector<HTMLButtonElement>('.photo-row .btn-ghost')!.click();
    page.$<HTMLButtonElement>('account-save').click();
    await page.flush();
    expect(page.api.saveProfile).toHaveBeenCalledWith({
      displayName: 'Ada King',
      locale: 'en',
      avatarUrl: '',
    });
    expect(page.userChanged).toHaveBeenCalledWith({ displayName: 'Ada King', avatarUrl: '' });
    expect(page.message('profile')).toBe('account.profileSaved');
    expect(page.message('password')).toBe('');
  });

  it('names the interface language beside the profile’s, which it does not follow', () => {
    const page = render();
    expect(page.el.querySelector<HTMLSelectElement>('#account-locale')!.value).toBe('en');
    expect(page.$('account-language-hint').textContent!.trim()).toBe(
      'account.languageHint العربية',
    );
  });

  it('reports each card failure in that card only', async () => {
    const api = fakeApi();
    api.saveProfile.mockRejectedValueOnce(failure(500));
    api.changePassword.mockRejectedValueOnce(failure(401, 'wrong_password'));
    const page = render(api);
    page.$<HTMLButtonElement>('account-save').click();
    await page.flush();
    expect(page.message('profile')).toBe('account.saveFailed');
    expect(page.userChanged).not.toHaveBeenCalled();

    page.type('account-pw-current', 'old-password');
    page.type('account-pw-new', 'abcdefg');
    page.type('account-pw-repeat', 'abcdefg');
    expect(page.$<HTMLButtonElement>('account-pw-change').disabled).toBe(true);
    page.type('account-pw-new', 'abcdefgh');
    page.type('account-pw-repeat', 'abcdefgh');
    page.$<HTMLButtonElement>('account-pw-change').click();
    await page.flush();
    expect(page.message('password')).toBe('account.pwWrong');
    expect(page.message('profile')).toBe('account.saveFailed');
    expect(page.el.querySelector<HTMLInputElement>('#account-pw-new')!.value).toBe('abcdefgh');
  });

  it('enrols two-step sign-in with a QR code and shows the recovery codes once', async () => {
    const api = fakeApi();
    api.verify.mockRejectedValueOnce(failure(400, 'otp_invalid'));
    const page = render(api);
    page.$<HTMLButtonElement>('account-otp-setup').click();
    await page.flush();
    expect(page.$<HTMLInputElement>('account-otp-secret').value).toBe('JBSWY3DPEHPK3PXP');
    expect(page.$('account-otp-qr').querySelector('path')!.getAttribute('d')).toMatch(/^M\d/);
    page.type('account-otp-code', '12345');
    expect(page.$<HTMLButtonElement>('account-otp-confirm').disabled).toBe(true);
    page.type('account-otp-code', '123456');
    page.$<HTMLButtonElement>('account-otp-confirm').click();
    await page.flush();
    expect(page.message('otp')).toBe('account.otpWrong');

    page.$<HTMLButtonElement>('account-otp-confirm').click();
    await page.flush();
    expect(page.message('otp')).toBe('account.otpOn');
    expect(page.$('account-recovery').textContent).toContain('ccccc-ddddd');
    expect(page.el.querySelector('[data-testid="account-otp-secret"]')).toBeNull();
    expect(page.userChanged).toHaveBeenCalledWith({ twoFactor: true });
  });

  it('offers no set-up while two-step is on, and says why the backend refuses one', async () => {
    const api = fakeApi();
    api.enroll.mockRejectedValueOnce(failure(409, 'two_factor_on'));
    const page = render(api);
    page.$<HTMLButtonElement>('account-otp-setup').click();
    await page.flush();
    expect(page.message('otp')).toBe('reason.twoFactorOn');

    page.user.update((u) => ({ ...u, twoFactor: true }));
    page.fixture.detectChanges();
    expect(page.el.querySelector('[data-testid="account-otp-setup"]')).toBeNull();
    page.$<HTMLButtonElement>('account-otp-off').click();
    page.fixture.detectChanges();
    page.$<HTMLButtonElement>('account-otp-off-yes').click();
    await page.flush();
    expect(page.message('otp')).toBe('account.otpOff');
    expect(page.$('account-otp-setup')).not.toBeNull();
  });

  it('turns notifications off for this client only', async () => {
    const page = render(fakeApi(), new MemoryStorage({ [PUSH_KEY]: '1' }));
    page.el.querySelector<HTMLButtonElement>('[data-testid="account-push"] .btn-ghost')!.click();
    await page.flush();
    await page.flush();
    expect(page.api.unregister).toHaveBeenCalledTimes(1);
    expect(page.api.unregister).toHaveBeenCalledWith('p1');
    expect(page.storage.getItem(PUSH_KEY)).toBeNull();
    expect(page.message('push')).toBe('account.pushOff');
  });

  it('deletes only after the word and the password, then signs out', async () => {
    const api = fakeApi();
    api.deleteAccount.mockRejectedValueOnce(failure(409, 'last_owner'));
    const page = render(api);
    page.$<HTMLButtonElement>('account-delete').click();
    page.fixture.detectChanges();
    page.type('account-delete-word', 'remove');
    page.type('account-delete-password', 'secret-pw');
    expect(page.$<HTMLButtonElement>('account-delete-confirm').disabled).toBe(true);
    page.type('account-delete-word', ' delete ');
    page.$<HTMLButtonElement>('account-delete-confirm').click();
    await page.flush();
    expect(page.message('data')).toBe('account.lastOwner');
    expect(page.logout).not.toHaveBeenCalled();

    page.$<HTMLButtonElement>('account-delete-confirm').click();
    await page.flush();
    expect(api.deleteAccount).toHaveBeenLastCalledWith('secret-pw');
    expect(page.message('data')).toBe('account.deleted');
    page.timers.fireAll();
    expect(page.logout).toHaveBeenCalled();
  });

  it('says when the export fails', async () => {
    const api = fakeApi();
    api.exportData.mockRejectedValueOnce(failure(0, 'network'));
    const page = render(api);
    page.$<HTMLButtonElement>('account-export').click();
    await page.flush();
    expect(page.message('data')).toBe('account.saveFailed');
  });
});
