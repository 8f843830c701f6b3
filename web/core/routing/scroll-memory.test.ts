import { scrollTarget } from './scroll-memory';

describe('scroll target after a navigation', () => {
  const saved = new Map([
    [3, 640],
    [5, 0],
  ]);

  it.each([
    ['a link starts at the top', 'imperative', undefined, 0],
    ['a link to a page seen before still starts at the top', 'imperative', 3, 0],
    ['back returns to the remembered place', 'popstate', 3, 640],
    ['back to a page never left by scrolling stays at the top', 'popstate', 5, 0],
    ['back to a page not remembered starts at the top', 'popstate', 9, 0],
    ['a history entry without state starts at the top', 'popstate', undefined, 0],
  ] as const)('%s', (_case, trigger, id, top) => {
    expect(scrollTarget(trigger, id, saved)).toBe(top);
  });
});
