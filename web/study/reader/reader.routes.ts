import { Routes } from '@angular/router';

/** The book reader; `?page=` opens a given page. */
export const readerRoutes: Routes = [
  {
    path: 'book/:bookId',
    loadComponent: () => import('./cloud-reader.page'),
    data: { titleKey: 'title.reader' },
  },
];
