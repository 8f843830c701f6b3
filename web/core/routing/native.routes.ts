import { Routes } from '@angular/router';

import { accountRoutes } from '../../account/account.routes';
import { commsRoutes } from '../../comms/comms.routes';
import { coachRoutes, parentRoutes } from '../../family/family.routes';
import { liveQuizTeacherRoutes } from '../../live-quiz/live-quiz.routes';
import { publisherRoutes } from '../../publisher/publisher.routes';
import { publicPublisherRoutes, storeRoutes } from '../../store/store.routes';
import { studyRoutes } from '../../study/study.routes';
import { teacherRoutes } from '../../teacher/teacher.routes';
import { roleGuard, signedInGuard } from './guards';
import { homeRedirect, searchRedirect } from './redirects';
import { legalRoutes, passwordResetRoutes } from './shared.routes';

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
  ...storeRoutes,
  ...legalRoutes,
  { path: 'search', pathMatch: 'full', redirectTo: searchRedirect },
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
    children: [...publisherRoutes, ...commsRoutes, ...accountRoutes],
  },
  {
    path: 'teacher',
    loadComponent: shell,
    canActivate: [signedInGuard, roleGuard('teacher', 'school_admin')],
    children: [...teacherRoutes, ...liveQuizTeacherRoutes, ...commsRoutes, ...accountRoutes],
  },
  {
    path: 'study',
    loadComponent: () => import('../shell/student-shell.component'),
    canActivate: [signedInGuard, roleGuard('learner')],
    children: [...studyRoutes, ...commsRoutes, ...accountRoutes],
  },
  {
    path: 'parent',
    loadComponent: shell,
    canActivate: [signedInGuard, roleGuard('parent')],
    children: [...parentRoutes, ...commsRoutes, ...accountRoutes],
  },
  {
    path: 'coach',
    loadComponent: shell,
    canActivate: [signedInGuard, roleGuard('coach')],
    children: [...coachRoutes, ...commsRoutes, ...accountRoutes],
  },
  ...publicPublisherRoutes,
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
