/**
 * The keyboard layer's rules: the chord table per role and what one key press
 * does, given whether the help dialog is open and whether `g` was pressed
 * within the last 1,200 ms.
 */
import { Role } from '../session';

export interface Chord {
  /** The lower-case letter pressed after `g`. */
  key: string;
  path: string;
  labelKey: string;
}

/** How long a `g` waits for its second key. */
export const CHORD_WINDOW_MS = 1_200;

/** The section of the application a role works in; none for platform administrators. */
export function roleBase(role: Role | null): string | null {
  switch (role) {
    case 'learner':
      return '/study';
    case 'teacher':
    case 'school_admin':
      return '/teacher';
    case 'parent':
      return '/parent';
    case 'coach':
      return '/coach';
    case 'publisher_owner':
    case 'publisher_editor':
      return '/publisher';
    default:
      return null;
  }
}

/** The `g` chords of a signed-in role, in the order the help dialog lists them. */
export function chordTable(role: Role | null, home: string): Chord[] {
  const base = roleBase(role);
  if (base === null) return [];
  const chords: Chord[] = [{ key: 'h', path: home, labelKey: 'shortcuts.home' }];
  if (base !== '/publisher') {
    chords.push(
      { key: 'm', path: `${base}/messages`, labelKey: 'nav.messages' },
      { key: 'c', path: `${base}/calendar`, labelKey: 'nav.calendar' },
    );
  }
  if (role === 'learner') {
    chords.push(
      { key: 'p', path: '/study/progress', labelKey: 'nav.progress' },
      { key: 'n', path: '/study/notes', labelKey: 'nav.notes' },
    );
  }
  chords.push(
    { key: 's', path: `${base}/settings`, labelKey: 'nav.settings' },
    { key: 'a', path: `${base}/account`, labelKey: 'shortcuts.account' },
  );
  return chords;
}

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  altKey: boolean;
  metaKey: boolean;
  /** The key went to a text field, text area, selection list or editable content. */
  typing: boolean;
}

export interface ShortcutContext {
  signedIn: boolean;
  chords: readonly Chord[];
  searchPath: string | null;
  helpOpen: boolean;
  /** Until when an earlier `g` waits for its second key (ms); 0 when not armed. */
  armedUntil: number;
  now: number;
}

export type ShortcutAction =
  | { kind: 'none' }
  | { kind: 'toggleHelp' }
  | { kind: 'closeHelp' }
  | { kind: 'arm'; until: number }
  | { kind: 'navigate'; path: string };

export interface ShortcutOutcome {
  action: ShortcutAction;
  /** The `g` waiting time after this key; 0 disarms. */
  armedUntil: number;
  /** The key was used: its default action is prevented. */
  consumed: boolean;
}

const NONE: ShortcutAction = { kind: 'none' };

/** What a key press does. */
export function shortcutFor(press: KeyPress, ctx: ShortcutContext): ShortcutOutcome {
  const keep = (action: ShortcutAction, armedUntil: number, consumed: boolean) => ({
    action,
    armedUntil,
    consumed,
  });
  if (press.key === 'Escape') {
    return ctx.helpOpen
      ? keep({ kind: 'closeHelp' }, ctx.armedUntil, true)
      : keep(NONE, ctx.armedUntil, false);
  }
  if (press.typing || press.ctrlKey || press.altKey || press.metaKey) {
    return keep(NONE, ctx.armedUntil, false);
  }

  // Any key after `g` ends the wait; a listed letter within the window navigates.
  if (ctx.armedUntil !== 0) {
    const chord =
      ctx.signedIn && ctx.now <= ctx.armedUntil
        ? ctx.chords.find((c) => c.key === press.key.toLowerCase())
        : undefined;
    if (chord) return keep({ kind: 'navigate', path: chord.path }, 0, true);
  }

  if (press.key === '?') return keep({ kind: 'toggleHelp' }, 0, true);
  if (!ctx.signedIn) return keep(NONE, 0, false);
  if (press.key === '/') {
    return ctx.searchPath
      ? keep({ kind: 'navigate', path: ctx.searchPath }, 0, true)
      : keep(NONE, 0, false);
  }
  if (press.key.toLowerCase() === 'g' && ctx.chords.length > 0) {
    const until = ctx.now + CHORD_WINDOW_MS;
    return keep({ kind: 'arm', until }, until, true);
  }
  return keep(NONE, 0, false);
}

/** Whether a key press lands in something the user types into. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!target || typeof (target as Element).tagName !== 'string') return false;
  const element = target as HTMLElement;
  const tag = element.tagName.toLowerCase();
  if (tag === 'input') return !NOT_TEXT.has((element as HTMLInputElement).type);
  return tag === 'textarea' || tag === 'select' || element.isContentEditable === true;
}

/** Input types that take no typed text. */
const NOT_TEXT = new Set([
  'button',
  'checkbox',
  'color',
  'file',
  'image',
  'radio',
  'range',
  'reset',
  'submit',
]);
