import { deepLinkPath } from './deep-links';

describe('deep links', () => {
  it.each([
    ['lumetra://book/abc', '/study/book/abc'],
    ['lumetra://book/abc/page/2?x=1#top', '/study/book/abc/page/2'],
    ['lumetra:book/abc', '/study/book/abc'],
    ['lumetra://p/acme/login', '/p/acme/login'],
    ['lumetra://notif/123', '/notifications'],
    ['lumetra://teacher/classes', '/teacher/classes'],
    ['lumetra://', null],
    ['lumetra:///', null],
    ['https://quillara.example/study/review?book=b1#q3', '/study/review?book=b1#q3'],
    ['https://quillara.example/', null],
  ])('%s leads to %s', (link, expected) => {
    expect(deepLinkPath(link)).toBe(expected);
  });

  it('throws for a link that is no URL', () => {
    expect(() => deepLinkPath('not a link')).toThrow();
  });
});
