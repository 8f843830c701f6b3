import { Membership, Role } from '../session';
import { coversUrl, initials, navGroups, nextWorkspace, roleWord } from './shell-rules';

const hrefs = (role: Role | null) => navGroups(role).flatMap((g) => g.items.map((i) => i.href));

describe('navigation groups', () => {
  it('list the People item only for the owners of a workspace', () => {
    expect(hrefs('publisher_owner')).toContain('/publisher/people');
    expect(hrefs('publisher_editor')).not.toContain('/publisher/people');
    expect(hrefs('school_admin')).toContain('/teacher/people');
    expect(hrefs('teacher')).not.toContain('/teacher/people');
  });

  it('give publishers two groups, the second headed "optional"', () => {
    expect(navGroups('publisher_editor').map((g) => g.labelKey)).toEqual([
      'nav.publisher',
      'misc.optional',
    ]);
  });

  it.each<[Role, string, string]>([
    ['parent', '/parent', 'nav.myChildren'],
    ['coach', '/coach', 'nav.myLearners'],
    ['teacher', '/teacher/classes', 'nav.classes'],
  ])('start the %s navigation at %s', (role, href, labelKey) => {
    expect(navGroups(role)[0].items[0]).toMatchObject({ href, labelKey });
  });

  it('are empty for learners and platform administrators', () => {
    expect(navGroups('learner')).toEqual([]);
    expect(navGroups('super_admin')).toEqual([]);
    expect(navGroups(null)).toEqual([]);
  });

  it.each<[Role, string]>([
    ['publisher_editor', 'publisher'],
    ['school_admin', 'teacher'],
    ['parent', 'family'],
    ['coach', 'coach'],
  ])('name %s with the word "%s"', (role, word) => {
    expect(roleWord(role)).toBe(word);
  });
});

describe('highlighting', () => {
  it.each([
    ['/parent', '/parent', true],
    ['/parent', '/parent/messages', true],
    ['/parent', '/parent/weekly-report?week=3', true],
    ['/parent/messages', '/parent', false],
    ['/publisher/curriculum', '/publisher/curriculum/book/b1?page=p2', true],
    ['/teacher/classes', '/teacher/classesX', false],
  ])('%s covers %s: %s', (href, url, expected) => {
    expect(coversUrl(href, url)).toBe(expected);
  });
});

describe('initials', () => {
  it.each([
    ['Ada Lovelace', 'AL'],
    ['ada  de la   cruz', 'AD'],
    ['çağrı', 'Ç'],
    ['  ', 'U'],
    ['', 'U'],
  ])('of "%s" are %s', (name, expected) => {
    expect(initials(name)).toBe(expected);
  });
});

describe('workspace chip', () => {
  const m = (tenantId: string): Membership => ({
    tenantId,
    tenantName: tenantId,
    role: 'teacher',
    since: '',
  });

  it.each([
    ['moves to the next membership', [m('a'), m('b'), m('c')], 'b', 'c'],
    ['wraps around after the last', [m('a'), m('b'), m('c')], 'c', 'a'],
    ['starts at the first when the active one is not listed', [m('a'), m('b')], 'x', 'a'],
    ['does nothing with one membership', [m('a')], 'a', null],
    ['does nothing without memberships', [], '', null],
  ])('%s', (_name, memberships, active, expected) => {
    expect(nextWorkspace(memberships, active)).toBe(expected);
  });
});
