import { describe, expect, it } from 'vitest';

import { formatLastLogin, parsePeopleLines, resultsAsText, rolesToHandOut } from './people-rules';

describe('parsePeopleLines', () => {
  const cases: [string, string, ReturnType<typeof parsePeopleLines>][] = [
    [
      'e-mail only',
      'ada@school.test',
      {
        people: [{ email: 'ada@school.test', displayName: '', role: 'learner', learners: [] }],
        problems: [],
      },
    ],
    [
      'name and e-mail, default role',
      ' ada@school.test ,  Ada Stone ',
      {
        people: [
          { email: 'ada@school.test', displayName: 'Ada Stone', role: 'learner', learners: [] },
        ],
        problems: [],
      },
    ],
    [
      'tabs and semicolons, a parent with a learner',
      'mira@school.test\tMira Stone\tparent\tada@school.test\nomar@school.test;Omar;coach;a@s.test;;b@s.test',
      {
        people: [
          {
            email: 'mira@school.test',
            displayName: 'Mira Stone',
            role: 'parent',
            learners: ['ada@school.test'],
          },
          {
            email: 'omar@school.test',
            displayName: 'Omar',
            role: 'coach',
            learners: ['a@s.test', 'b@s.test'],
          },
        ],
        problems: [],
      },
    ],
    [
      'a header row and blank lines',
      'email, name, role\r\n\r\n   \nada@school.test, Ada\r\n',
      {
        people: [{ email: 'ada@school.test', displayName: 'Ada', role: 'learner', learners: [] }],
        problems: [],
      },
    ],
    [
      'duplicates and bad addresses reported with their line',
      'ada@school.test, Ada\nAda Stone, ada@school.test\nADA@school.test, Again\nomar@school.test',
      {
        people: [
          { email: 'ada@school.test', displayName: 'Ada', role: 'learner', learners: [] },
          { email: 'omar@school.test', displayName: '', role: 'learner', learners: [] },
        ],
        problems: [
          { line: 2, text: 'Ada Stone, ada@school.test', reason: 'address' },
          { line: 3, text: 'ADA@school.test, Again', reason: 'duplicate' },
        ],
      },
    ],
  ];
  it.each(cases)('%s', (_name, pasted, expected) => {
    expect(parsePeopleLines(pasted, 'learner')).toEqual(expected);
  });
});

describe('people helpers', () => {
  it('offers publisher owners the publishing roles and everyone else the school roles', () => {
    expect(rolesToHandOut('publisher_owner')).toEqual([
      'learner',
      'publisher_editor',
      'publisher_owner',
    ]);
    expect(rolesToHandOut('school_admin')).toEqual([
      'learner',
      'teacher',
      'parent',
      'coach',
      'school_admin',
    ]);
  });

  it('copies results as tab-separated lines under a header', () => {
    expect(
      resultsAsText([
        {
          email: 'a@s.test',
          displayName: 'A',
          role: 'learner',
          status: 'created',
          tempPassword: 'pw',
          linked: [],
        },
        {
          email: 'p@s.test',
          displayName: 'P',
          role: 'parent',
          status: 'exists',
          linked: ['A', 'B C'],
        },
      ]),
    ).toBe(
      'email\tname\trole\ttemp_password\tlinked\na@s.test\tA\tlearner\tpw\t\np@s.test\tP\tparent\t\tA B C',
    );
  });

  it('formats the last sign-in as a day, or a dash', () => {
    expect(formatLastLogin('2026-03-04T10:00:00Z')).toBe('04.03.2026');
    expect(formatLastLogin(null)).toBe('—');
  });

  it.each([
    ['Pacific/Auckland', '2026-03-04T20:00:00Z', '05.03.2026'],
    ['America/Los_Angeles', '2026-03-04T03:00:00Z', '03.03.2026'],
  ])('dates a sign-in near midnight by the local day in %s', (zone, at, day) => {
    const saved = process.env['TZ'];
    process.env['TZ'] = zone;
    try {
      expect(formatLastLogin(at)).toBe(day);
    } finally {
      process.env['TZ'] = saved;
    }
  });
});
