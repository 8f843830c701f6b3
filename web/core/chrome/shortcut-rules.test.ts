import { Role, defaultPathFor, searchPathFor } from '../session';
import {
  CHORD_WINDOW_MS,
  KeyPress,
  ShortcutContext,
  chordTable,
  isTypingTarget,
  shortcutFor,
} from './shortcut-rules';

const press = (key: string, extra: Partial<KeyPress> = {}): KeyPress => ({
  key,
  ctrlKey: false,
  altKey: false,
  metaKey: false,
  typing: false,
  ...extra,
});

const contextFor = (role: Role | null, extra: Partial<ShortcutContext> = {}): ShortcutContext => ({
  signedIn: role !== null,
  chords: chordTable(role, defaultPathFor(role)),
  searchPath: searchPathFor(role),
  helpOpen: false,
  armedUntil: 0,
  now: 10_000,
  ...extra,
});

/** Feeds keys at the given times and collects where navigation went. */
function play(role: Role | null, keys: [string, number][]): string[] {
  let ctx = contextFor(role);
  const visited: string[] = [];
  for (const [key, at] of keys) {
    const outcome = shortcutFor(press(key), { ...ctx, now: at });
    if (outcome.action.kind === 'navigate') visited.push(outcome.action.path);
    ctx = { ...ctx, armedUntil: outcome.armedUntil };
  }
  return visited;
}

describe('chord table', () => {
  it('leaves messages and calendar out for publishers, everything for administrators', () => {
    expect(chordTable('publisher_owner', '/publisher').map((c) => c.key)).toEqual(['h', 's', 'a']);
    expect(chordTable('super_admin', '/platform')).toEqual([]);
    expect(chordTable(null, '/login')).toEqual([]);
  });
});

describe('g chords', () => {
  it.each<[string, Role, [string, number][], string[]]>([
    [
      'g m within the window',
      'teacher',
      [
        ['g', 0],
        ['m', 1_000],
      ],
      ['/teacher/messages'],
    ],
    [
      'g m at the very end of the window',
      'teacher',
      [
        ['g', 0],
        ['m', CHORD_WINDOW_MS],
      ],
      ['/teacher/messages'],
    ],
    [
      'g, a pause of 1.5 s, then m',
      'teacher',
      [
        ['g', 0],
        ['m', 1_500],
      ],
      [],
    ],
    [
      'g m as a publisher',
      'publisher_editor',
      [
        ['g', 0],
        ['m', 100],
      ],
      [],
    ],
    [
      'an upper-case second key',
      'learner',
      [
        ['g', 0],
        ['P', 100],
      ],
      ['/study/progress'],
    ],
    [
      'a miss disarms',
      'teacher',
      [
        ['g', 0],
        ['x', 100],
        ['m', 200],
      ],
      [],
    ],
    [
      'g again re-arms',
      'teacher',
      [
        ['g', 0],
        ['g', 100],
        ['s', 200],
      ],
      ['/teacher/settings'],
    ],
    ['m alone', 'teacher', [['m', 0]], []],
  ])('%s', (_name, role, keys, expected) => {
    expect(play(role, keys)).toEqual(expected);
  });

  it('does not arm for platform administrators', () => {
    expect(shortcutFor(press('g'), contextFor('super_admin')).armedUntil).toBe(0);
  });
});

describe('single keys', () => {
  it('toggles help with ? for everyone, but not while typing or with a modifier', () => {
    expect(shortcutFor(press('?'), contextFor(null)).action.kind).toBe('toggleHelp');
    expect(shortcutFor(press('?', { typing: true }), contextFor('teacher'))).toMatchObject({
      action: { kind: 'none' },
      consumed: false,
    });
    expect(shortcutFor(press('?', { ctrlKey: true }), contextFor('teacher')).action.kind).toBe(
      'none',
    );
  });

  it('closes help with Escape, even from a field, and leaves Escape alone otherwise', () => {
    const open = contextFor('teacher', { helpOpen: true });
    expect(shortcutFor(press('Escape', { typing: true }), open)).toMatchObject({
      action: { kind: 'closeHelp' },
      consumed: true,
    });
    expect(shortcutFor(press('Escape'), contextFor('teacher')).consumed).toBe(false);
  });

  it('goes to the role’s search page with /, only when signed in and when there is one', () => {
    expect(shortcutFor(press('/'), contextFor('coach')).action).toEqual({
      kind: 'navigate',
      path: '/coach/search',
    });
    expect(shortcutFor(press('/'), contextFor(null)).action.kind).toBe('none');
    expect(shortcutFor(press('/'), contextFor('super_admin')).action.kind).toBe('none');
  });
});

describe('typing targets', () => {
  const element = (html: string) => {
    const host = document.createElement('div');
    host.innerHTML = html;
    return host.firstElementChild;
  };

  it.each([
    ['<input>', true],
    ['<input type="search">', true],
    ['<input type="checkbox">', false],
    ['<textarea></textarea>', true],
    ['<select></select>', true],
    ['<button>x</button>', false],
    ['<div>x</div>', false],
  ])('%s: %s', (html, expected) => {
    expect(isTypingTarget(element(html))).toBe(expected);
  });

  it('counts editable content', () => {
    const div = element('<div contenteditable="true">x</div>') as HTMLElement;
    // jsdom does not compute isContentEditable; the browser does.
    Object.defineProperty(div, 'isContentEditable', { value: true });
    expect(isTypingTarget(div)).toBe(true);
  });
});
