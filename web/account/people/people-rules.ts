import { Role } from '../../core/session';

/** One person to add, as the backend takes it. */
export interface PersonLine {
  email: string;
  displayName: string;
  role: string;
  learners: string[];
}

/** A pasted line left out, with its line number (from 1) in the pasted text. */
export interface LineProblem {
  line: number;
  text: string;
  reason: 'address' | 'duplicate';
}

export interface ParsedLines {
  people: PersonLine[];
  problems: LineProblem[];
}

const PLAUSIBLE_EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/**
 * Reads pasted lines "email, full name [, role] [, learner emails…]": fields
 * split at commas, semicolons and tabs; blank lines and a header row (first
 * field "email") are skipped. A line whose address is not one, or repeats an
 * earlier line's address, is left out and reported with its line number.
 */
export function parsePeopleLines(pasted: string, defaultRole: string): ParsedLines {
  const people: PersonLine[] = [];
  const problems: LineProblem[] = [];
  const seen = new Set<string>();
  pasted.split(/\r?\n/).forEach((raw, index) => {
    const text = raw.trim();
    if (text === '') return;
    const fields = text.split(/[,;\t]/).map((field) => field.trim());
    const [email = '', displayName = '', role = '', ...rest] = fields;
    if (email.toLowerCase() === 'email' || email.toLowerCase() === 'e-mail') return;
    const key = email.toLowerCase();
    if (!PLAUSIBLE_EMAIL.test(email)) {
      problems.push({ line: index + 1, text, reason: 'address' });
      return;
    }
    if (seen.has(key)) {
      problems.push({ line: index + 1, text, reason: 'duplicate' });
      return;
    }
    seen.add(key);
    people.push({
      email,
      displayName,
      role: role || defaultRole,
      learners: rest.filter((field) => field !== ''),
    });
  });
  return { people, problems };
}

/** The roles an administrator may give, the first being the default. */
export function rolesToHandOut(role: Role | null): Role[] {
  return role === 'publisher_owner'
    ? ['learner', 'publisher_editor', 'publisher_owner']
    : ['learner', 'teacher', 'parent', 'coach', 'school_admin'];
}

/** One row of an add result. */
export interface AddResult {
  email: string;
  displayName: string;
  role: string;
  status: 'created' | 'added' | 'invited' | 'exists';
  tempPassword?: string;
  linked: string[];
}

/** The results as tab-separated lines with a header, for pasting into a spreadsheet. */
export function resultsAsText(rows: readonly AddResult[]): string {
  const lines = [['email', 'name', 'role', 'temp_password', 'linked'].join('\t')];
  for (const row of rows) {
    lines.push(
      [row.email, row.displayName, row.role, row.tempPassword ?? '', row.linked.join(' ')].join(
        '\t',
      ),
    );
  }
  return lines.join('\n');
}

/** A date as dd.MM.yyyy, or an em dash when there is none. */
export function formatLastLogin(at: string | null): string {
  if (!at) return '—';
  const date = new Date(at);
  if (Number.isNaN(date.getTime())) return '—';
  const two = (n: number) => String(n).padStart(2, '0');
  // The day where the reader is: a sign-in late in the evening keeps its own date.
  return `${two(date.getDate())}.${two(date.getMonth() + 1)}.${date.getFullYear()}`;
}
