import { inject } from '@angular/core';
import { RedirectFunction, Router } from '@angular/router';

import { AuthService } from '../auth.service';
import { routeExists } from './route-exists';
import { LOGIN_PATH } from './guard-rules';

/** The empty address: the role's home when signed in, else sign-in. */
export const homeRedirect: RedirectFunction = () => {
  const auth = inject(AuthService);
  return auth.isAuthenticated() ? auth.defaultPath() : LOGIN_PATH;
};

/** `/search`: the role's search page where it exists, else its home; sign-in for visitors. */
export const searchRedirect: RedirectFunction = () => {
  const auth = inject(AuthService);
  if (!auth.isAuthenticated()) return LOGIN_PATH;
  const search = auth.searchPath();
  return search !== null && routeExists(inject(Router).config, search)
    ? search
    : auth.defaultPath();
};

/** The editor's old page address: the book editor with the page as a query parameter. */
export const editorPageRedirect: RedirectFunction = ({ params }) =>
  inject(Router).createUrlTree(['/publisher/curriculum/book', params['bookId']], {
    queryParams: { page: params['pageId'] },
  });
