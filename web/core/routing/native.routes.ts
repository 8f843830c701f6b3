import { Route, Routes } from '@angular/router';

import { liveQuizTeacherRoutes } from '../../live-quiz/live-quiz.routes';
import { studyRoutes } from '../../study/study.routes';
import { teacherRoutes } from '../../teacher/teacher.routes';
import { roleGuard, signedInGuard } from './guards';
import { editorPageRedirect, homeRedirect, searchRedirect } from './redirects';
import { legalRoutes, passwordResetRoutes } from './shared.routes';

/**
 * The landing address of a role whose home page belongs to a feature that
 * mounts it here (`loadComponent`); until then the shell shows an empty page
 * area instead of sending the user away.
 */
function landing(path: string): Route {
  return { path, children: [] };
}

/** Children of the publishing studio shell. */
const publisherChildren: Routes = [
  { path: '', pathMatch: 'full', redirectTo: 'overview' },
  landing('overview'),
  { path: 'curriculum/book/:bookId/page/:pageId', redirectTo: editorPageRedirect },
  // people: extra guard roleGuard('publisher_owner')
];

const parentChildren: Routes = [landing('')];

const coachChildren: Routes = [landing('')];

const shell = () => import('../shell/shell.component');

/**
 * The full application's route table (desktop host and mobile shell), in
 * matching order: the first match wins.
 */
export const nativeRoutes: Routes = [
  {
    path: 'login',
    loadComponent: () => import('../sign-in/login.page'),
    data: { titleKey: 'title.login' },
  },
  {
    path: 'p/:slug/login',
    loadComponent: () => import('../sign-in/branded-login.page'),
    data: { titleKey: 'title.publisherLogin' },
  },
  ...passwordResetRoutes,
  // Storefront pages (pricing, marketplace, cart, wishlist) join the table here.
  ...legalRoutes,
  { path: 'search', pathMatch: 'full', redirectTo: searchRedirect },
  // u/:slug (public profile) joins the table here.
  {
    path: 'platform',
    pathMatch: 'full',
    loadComponent: () => import('../shell/console-notice.page'),
    canActivate: [signedInGuard, roleGuard('super_admin')],
  },
  { path: 'platform', children: [{ path: '**', redirectTo: '/platform' }] },
  {
    path: 'publisher',
    loadComponent: shell,
    canActivate: [signedInGuard, roleGuard('publisher_owner', 'publisher_editor')],
    children: publisherChildren,
  },
  {
    path: 'teacher',
    loadComponent: shell,
    canActivate: [signedInGuard, roleGuard('teacher', 'school_admin')],
    children: [...teacherRoutes, ...liveQuizTeacherRoutes],
  },
  {
    path: 'study',
    loadComponent: () => import('../shell/student-shell.component'),
    canActivate: [signedInGuard, roleGuard('learner')],
    children: studyRoutes,
  },
  {
    path: 'parent',
    loadComponent: shell,
    canActivate: [signedInGuard, roleGuard('parent')],
    children: parentChildren,
  },
  {
    path: 'coach',
    loadComponent: shell,
    canActivate: [signedInGuard, roleGuard('coach')],
    children: coachChildren,
  },
  // publisher/:slug (public publisher page) joins the table here, after the
  // studio shell, so that a studio child path is never read as a slug.
  { path: '', pathMatch: 'full', redirectTo: homeRedirect },
  {
    path: 'welcome/password',
    loadComponent: () => import('../sign-in/first-password.page'),
    canActivate: [signedInGuard],
    data: { titleKey: 'title.newPassword' },
  },
  {
    path: '**',
    loadComponent: () => import('../../account/not-found.page'),
    data: { titleKey: 'title.notFound' },
  },
];
