// The generated book of the client benchmarks: 1,000 pages in 50 chapters, each
// page a text block and five multiple-choice questions, as the backend sends it.
export const BOOK_ID = 'bench-book';
export const CHAPTERS = 50;
export const PAGES_PER_CHAPTER = 20;
export const QUESTIONS_PER_PAGE = 5;

/** The full-book record as the backend sends it. */
export function generatedBook() {
  const en = (text) => ({ en: text });
  const chapters = [];
  for (let c = 1; c <= CHAPTERS; c += 1) {
    const pages = [];
    for (let p = 1; p <= PAGES_PER_CHAPTER; p += 1) {
      const pageId = `${BOOK_ID}-c${c}-p${p}`;
      const components = [
        {
          id: `${pageId}-k0`,
          kind: 'rich-text',
          order: 0,
          payload: {
            html: en(
              `<h3>Section ${c}.${p}</h3><p>${'Light travels in straight lines; '.repeat(12)}` +
                `where an object blocks the rays a <em>shadow</em> forms.</p>`,
            ),
          },
        },
      ];
      for (let q = 1; q <= QUESTIONS_PER_PAGE; q += 1) {
        components.push({
          id: `${pageId}-k${q}`,
          kind: 'quiz-mcq',
          order: q,
          payload: {
            stem: en(`Question ${q} of section ${c}.${p}: which statement is right?`),
            options: [0, 1, 2, 3].map((o) => ({
              id: `o${o + 1}`,
              text: en(`Statement ${o + 1} about section ${c}.${p}`),
              correct: o === q % 4,
              ...(o === q % 4 ? {} : { rationale: en('That is not what the text says.') }),
            })),
            explanation: en(`The text of section ${c}.${p} says so in its second sentence.`),
          },
        });
      }
      pages.push({ id: pageId, order: p, title: en(`Page ${c}.${p}`), components });
    }
    chapters.push({ id: `${BOOK_ID}-c${c}`, order: c, title: en(`Chapter ${c}`), pages });
  }
  return { id: BOOK_ID, title: en('The generated book'), chapters };
}
