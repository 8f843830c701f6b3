/**
 * Deep links of the mobile shell. Links in the `lumetra:` scheme name a place
 * in the app by host and path (`lumetra://book/abc`); ordinary web links keep
 * their path, query and fragment.
 */

/** The in-app address of a link; null when it leads nowhere (empty or the start address). */
export function deepLinkPath(link: string): string | null {
  const url = new URL(link);
  let path: string;
  if (url.protocol === 'lumetra:') {
    const place = `${url.host}${url.pathname}`.replace(/^\/+/, '');
    if (place.startsWith('book/')) path = `/study/book/${place.slice('book/'.length)}`;
    else if (place.startsWith('p/')) path = `/p/${place.slice('p/'.length)}`;
    else if (place.startsWith('notif/')) path = '/notifications';
    else path = `/${place}`;
  } else {
    path = `${url.pathname}${url.search}${url.hash}`;
  }
  return path === '' || path === '/' ? null : path;
}
