import { Routes } from '@angular/router';

import { liveQuizStudyRoutes } from '../live-quiz/live-quiz.routes';
import { assignmentsRoutes } from './assignments/assignments.routes';
import { lobbyRoutes } from './lobby/lobby.routes';
import { notesRoutes } from './notes/notes.routes';
import { practiceRoutes } from './practice/practice.routes';
import { progressRoutes } from './progress/progress.routes';
import { readerRoutes } from './reader/reader.routes';

/**
 * Children of the learner shell, one table per feature. Within `book/:bookId`
 * the longer addresses (mistakes, summary) come first so that they are never
 * read as the reader.
 */
export const studyRoutes: Routes = [
  ...lobbyRoutes,
  ...practiceRoutes,
  ...progressRoutes,
  ...readerRoutes,
  ...assignmentsRoutes,
  ...notesRoutes,
  ...liveQuizStudyRoutes,
];
