/** The role shells' rules: navigation per role, the role word, initials, workspace cycling. */
import { Membership, Role } from '../session';

/** Icon names the navigation draws; any other name draws a three-bar glyph. */
export type NavIconName =
  | 'home'
  | 'book'
  | 'edit'
  | 'quiz'
  | 'license'
  | 'chart'
  | 'cpu'
  | 'settings'
  | 'users'
  | 'audit'
  | 'plan'
  | 'search'
  | 'school'
  | 'audio';

export interface NavItem {
  href: string;
  icon: NavIconName;
  labelKey: string;
}

export interface NavGroup {
  key: string;
  labelKey: string;
  items: NavItem[];
}

/** Who dresses the workspace (the branded sign-in page): a publisher's owners and editors. */
export const BRANDING_ROLES: readonly Role[] = ['publisher_owner', 'publisher_editor'];

const item = (href: string, icon: NavIconName, labelKey: string): NavItem => ({
  href,
  icon,
  labelKey,
});

/** The sidebar's navigation groups for the active role. */
export function navGroups(role: Role | null): NavGroup[] {
  switch (role) {
    case 'publisher_owner':
    case 'publisher_editor':
      return [
        {
          key: 'publisher',
          labelKey: 'nav.publisher',
          items: [
            item('/publisher/overview', 'home', 'nav.overview'),
            item('/publisher/curriculum', 'book', 'nav.curriculum'),
            item('/publisher/wizard', 'edit', 'nav.wizard'),
            item('/publisher/audio-studio', 'audio', 'nav.audioStudio'),
            item('/publisher/questions', 'quiz', 'nav.questionBank'),
            item('/publisher/search', 'search', 'action.search'),
          ],
        },
        {
          key: 'optional',
          labelKey: 'misc.optional',
          items: [
            item('/publisher/licenses', 'license', 'nav.licenses'),
            item('/publisher/analytics', 'chart', 'nav.analytics'),
            item('/publisher/ai-cockpit', 'cpu', 'nav.aiCockpit'),
            ...(BRANDING_ROLES.includes(role)
              ? [item('/publisher/branding', 'edit', 'nav.branding')]
              : []),
            ...(role === 'publisher_owner'
              ? [item('/publisher/people', 'users', 'nav.people')]
              : []),
            item('/publisher/settings', 'settings', 'nav.settings'),
          ],
        },
      ];
    case 'teacher':
    case 'school_admin':
      return [
        {
          key: 'classes',
          labelKey: 'nav.classes',
          items: [
            item('/teacher/classes', 'school', 'nav.classes'),
            item('/teacher/assignments', 'audit', 'nav.assignments'),
            item('/teacher/grades', 'chart', 'nav.grades'),
            item('/teacher/live-quiz', 'cpu', 'nav.liveQuiz'),
            item('/teacher/calendar', 'book', 'nav.calendar'),
            item('/teacher/messages', 'users', 'nav.messages'),
            item('/teacher/reports', 'chart', 'nav.reports'),
            item('/teacher/search', 'search', 'action.search'),
            ...(role === 'school_admin' ? [item('/teacher/people', 'users', 'nav.people')] : []),
            item('/teacher/settings', 'settings', 'nav.settings'),
          ],
        },
      ];
    case 'parent':
      return [
        {
          key: 'family',
          labelKey: 'nav.family',
          items: [
            item('/parent', 'home', 'nav.myChildren'),
            item('/parent/messages', 'users', 'nav.messages'),
            item('/parent/calendar', 'book', 'nav.calendar'),
            item('/parent/search', 'search', 'action.search'),
            item('/parent/settings', 'settings', 'nav.settings'),
          ],
        },
      ];
    case 'coach':
      return [
        {
          key: 'coaching',
          labelKey: 'nav.coaching',
          items: [
            item('/coach', 'home', 'nav.myLearners'),
            item('/coach/messages', 'users', 'nav.messages'),
            item('/coach/calendar', 'book', 'nav.calendar'),
            item('/coach/search', 'search', 'action.search'),
            item('/coach/settings', 'settings', 'nav.settings'),
          ],
        },
      ];
    default:
      return [];
  }
}

/**
 * The groups with only the items whose page exists; a group left without
 * items is dropped, so no heading stands over nothing.
 */
export function availableGroups(
  groups: readonly NavGroup[],
  exists: (href: string) => boolean,
): NavGroup[] {
  return groups
    .map((group) => ({ ...group, items: group.items.filter((entry) => exists(entry.href)) }))
    .filter((group) => group.items.length > 0);
}

/** The italic word after "Quillara" in the sidebar head. */
export function roleWord(role: Role | null): string {
  switch (role) {
    case 'publisher_owner':
    case 'publisher_editor':
      return 'publisher';
    case 'teacher':
    case 'school_admin':
      return 'teacher';
    case 'parent':
      return 'family';
    case 'coach':
      return 'coach';
    default:
      return '';
  }
}

/** Whether a navigation address covers the current one (itself or a deeper page). */
export function coversUrl(href: string, url: string): boolean {
  const path = url.split(/[?#]/)[0];
  return path === href || path.startsWith(href.endsWith('/') ? href : `${href}/`);
}

/** Up to two upper-case initials of a display name; "U" when it has none. */
export function initials(displayName: string): string {
  const letters = displayName
    .split(/\s+/)
    .filter((word) => word !== '')
    .map((word) => Array.from(word)[0])
    .join('');
  return Array.from(letters).slice(0, 2).join('').toUpperCase() || 'U';
}

/**
 * The workspace after the active one in the membership list (the first after
 * the last, or when the active one is not listed); null with fewer than two.
 */
export function nextWorkspace(memberships: readonly Membership[], activeId: string): string | null {
  if (memberships.length < 2) return null;
  const index = memberships.findIndex((m) => m.tenantId === activeId);
  return memberships[(index + 1) % memberships.length].tenantId;
}
