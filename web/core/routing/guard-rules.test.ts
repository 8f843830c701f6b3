import { GuardFacts, roleDecision, signedInDecision } from './guard-rules';

const visitor: GuardFacts = {
  authenticated: false,
  mustChangePassword: false,
  role: null,
  home: '/login',
};
const learner: GuardFacts = {
  authenticated: true,
  mustChangePassword: false,
  role: 'learner',
  home: '/study',
};
const held: GuardFacts = { ...learner, mustChangePassword: true };

describe('signed-in guard', () => {
  it.each([
    ['a visitor goes to sign-in', visitor, '/study', '/login'],
    ['a signed-in user passes', learner, '/study/progress', true],
    [
      'a temporary password holds the user at the password page',
      held,
      '/study/progress',
      '/welcome/password',
    ],
    ['the password page itself is allowed', held, '/welcome/password', true],
    ['so is a deeper address below it', held, '/welcome/password?from=x', true],
  ] as const)('%s', (_name, facts, url, expected) => {
    expect(signedInDecision(facts, url)).toBe(expected);
  });
});

describe('role guard', () => {
  it.each([
    ['a visitor goes to sign-in', visitor, ['teacher'], '/login'],
    ['a matching role passes', learner, ['learner'], true],
    [
      'any of several roles passes',
      { ...learner, role: 'school_admin', home: '/teacher' },
      ['teacher', 'school_admin'],
      true,
    ],
    ['another role goes home', learner, ['teacher', 'school_admin'], '/study'],
    [
      'a session without a role goes to its home',
      { ...learner, role: null, home: '/login' },
      ['learner'],
      '/login',
    ],
  ] as const)('%s', (_name, facts, roles, expected) => {
    expect(roleDecision(facts as GuardFacts, roles)).toBe(expected);
  });
});
