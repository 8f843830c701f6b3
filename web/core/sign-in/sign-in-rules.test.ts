import {
  brandedLoginErrorKey,
  canRequestReset,
  canSaveNewPassword,
  firstPasswordErrorKey,
  firstPasswordProblem,
  heroBackground,
  heroImageUrl,
  loginAlert,
  publisherFromCatalogue,
  resetRequestErrorKey,
  resetSaveErrorKey,
} from './sign-in-rules';

describe('sign-in failures', () => {
  it.each([
    ['super_admin_not_allowed_on_mobile', 'super_admin_mobile', 'login.adminMobileTitle'],
    ['forbidden', 'forbidden', 'login.forbidden'],
    ['server_unreachable', 'unreachable', 'login.failed'],
    ['invalid_credentials', 'bad_credentials', 'login.failed'],
    [undefined, 'bad_credentials', 'login.failed'],
  ] as const)('%s: %s on the general page, %s on a branded one', (kind, alert, branded) => {
    expect(loginAlert(kind)).toBe(alert);
    expect(brandedLoginErrorKey(kind)).toBe(branded);
  });
});

describe('password reset', () => {
  it.each([
    ['ada@example.org', true],
    ['  ada@example.org  ', true],
    ['ada@example', false],
    ['ada@.org', false],
    ['a@b.c', true],
    ['@example.org', false],
    ['ada example@x.org', false],
    ['', false],
  ])('the link can be asked for %j: %s', (email, expected) => {
    expect(canRequestReset(email, false)).toBe(expected);
    expect(canRequestReset(email, true)).toBe(false);
  });

  it.each([
    ['12345678', '12345678', true],
    ['1234567', '1234567', false],
    ['12345678', '12345679', false],
  ])('saving %s / %s: %s', (pw, pw2, expected) => {
    expect(canSaveNewPassword(pw, pw2, false)).toBe(expected);
    expect(canSaveNewPassword(pw, pw2, true)).toBe(false);
  });

  it.each([
    [400, 'reset.tooMany', 'reset.minLength'],
    [429, 'reset.tooMany', 'reset.failed'],
    [0, 'reset.offline', 'reset.offline'],
    [401, 'reset.failed', 'reset.linkExpired'],
    [500, 'reset.failed', 'reset.failed'],
  ])('status %s reads %s when asking, %s when saving', (status, asking, saving) => {
    expect(resetRequestErrorKey(status)).toBe(asking);
    expect(resetSaveErrorKey(status)).toBe(saving);
  });
});

describe('first password', () => {
  it.each([
    ['short', 'short', 'temp-pass-1', 'firstpw.short'],
    ['short', 'other', 'temp-pass-1', 'firstpw.short'],
    ['long-enough-1', 'long-enough-2', 'temp-pass-1', 'firstpw.mismatch'],
    ['temp-pass-1', 'temp-pass-1', 'temp-pass-1', 'firstpw.same'],
    ['long-enough-1', 'long-enough-1', 'temp-pass-1', null],
  ])('%s / %s against %s: %s', (pw, pw2, temporary, expected) => {
    expect(firstPasswordProblem(pw, pw2, temporary)).toBe(expected);
  });

  it('reads 401 as a wrong temporary password', () => {
    expect(firstPasswordErrorKey(401)).toBe('firstpw.wrongCurrent');
    expect(firstPasswordErrorKey(500)).toBe('firstpw.failed');
  });
});

describe('branded page data', () => {
  const catalogue = [
    { publisher_slug: 'other', publisher_name: 'Other', tenant_id: 't9' },
    { publisher_slug: 'acme', publisher_name: 'Acme Press', tenant_id: 't1' },
    { publisher_slug: 'acme', publisher_name: 'Acme Press', tenant_id: 't1' },
  ];

  it('counts the publisher’s books and takes the first item’s workspace', () => {
    expect(publisherFromCatalogue(catalogue, 'acme')).toEqual({
      id: 't1',
      slug: 'acme',
      name: 'Acme Press',
      books: 2,
    });
    expect(publisherFromCatalogue(catalogue, 'nobody')).toBeNull();
    expect(publisherFromCatalogue({ items: catalogue }, 'acme')).toBeNull();
  });

  it('uses only https hero images, without quotes', () => {
    expect(heroImageUrl('http://cdn.example/hero.jpg')).toBe('');
    expect(heroImageUrl(undefined)).toBe('');
    expect(heroImageUrl('https://cdn.example/hero.jpg')).toBe('https://cdn.example/hero.jpg');
    expect(heroBackground('https://x.example/a".jpg')).toContain('url("https://x.example/a.jpg")');
    expect(heroBackground('')).toBe('');
  });
});
