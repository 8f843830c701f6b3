import { Routes } from '@angular/router';

/** The learner's side of a live quiz: joining a room with its code. */
export const liveQuizStudyRoutes: Routes = [
  { path: 'live-quiz', loadComponent: () => import('./live-quiz-join.page') },
];

/** The teacher's side: building a quiz and running its room. */
export const liveQuizTeacherRoutes: Routes = [
  { path: 'live-quiz', loadComponent: () => import('./live-quiz-host.page') },
];
