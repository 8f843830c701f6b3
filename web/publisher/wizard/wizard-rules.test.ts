import { PDF_LIMIT, importErrorKey, importMeta, pdfProblem, sizeText } from './wizard-rules';

const details = {
  titleEn: '',
  titleNl: '',
  titleTr: '',
  lang: '',
  courseCode: '',
  questionsPerPage: 1,
};

describe('taking a PDF', () => {
  it.each([
    ['an upper-case .PDF with no type', { name: 'BOOK.PDF', type: '', size: 10 }, null],
    ['a PDF type with any name', { name: 'scan', type: 'application/pdf', size: 10 }, null],
    ['exactly 32 MiB', { name: 'a.pdf', type: 'application/pdf', size: PDF_LIMIT }, null],
    [
      'one byte more',
      { name: 'a.pdf', type: 'application/pdf', size: PDF_LIMIT + 1 },
      'wizard.err.tooBig',
    ],
    ['a Word file', { name: 'a.docx', type: 'application/msword', size: 10 }, 'wizard.err.notPdf'],
    ['a name that only contains pdf', { name: 'pdf.txt', type: '', size: 10 }, 'wizard.err.notPdf'],
  ])('%s', (_, file, problem) => {
    expect(pdfProblem(file)).toBe(problem);
  });
});

describe('size text', () => {
  it.each([
    [300, 'en', '1 KB'],
    [0, 'en', '1 KB'],
    [2_048, 'en', '2 KB'],
    [1_048_575, 'en', '1024 KB'],
    [1_048_576, 'en', '1 MB'],
    [1_572_864, 'en', '1.5 MB'],
    [1_572_864, 'nl', '1,5 MB'],
    [1_572_864, 'tr', '1,5 MB'],
  ])('of %d bytes in %s is %s', (bytes, lang, text) => {
    expect(sizeText(bytes, lang)).toBe(text);
  });
});

describe('import meta', () => {
  it('holds only the question count when every detail is left empty', () => {
    expect(importMeta({ ...details, titleEn: '  ' })).toEqual({ questions_per_page: 1 });
    expect(importMeta({ ...details, questionsPerPage: 0 })).toEqual({ questions_per_page: 0 });
  });

  it('adds each filled detail under its own name', () => {
    expect(
      importMeta({
        ...details,
        titleNl: 'Boek',
        lang: 'nl',
        courseCode: 'NL-A1',
        questionsPerPage: 5,
      }),
    ).toEqual({ questions_per_page: 5, title_nl: 'Boek', lang: 'nl', course_code: 'NL-A1' });
  });
});

describe('import failure message', () => {
  it.each([
    [413, 'wizard.err.tooBig'],
    [401, 'wizard.err.notAllowed'],
    [403, 'wizard.err.notAllowed'],
    [422, 'wizard.err.failed'],
    [500, 'wizard.err.failed'],
    [0, 'wizard.err.network'],
  ])('for %d is %s', (status, key) => {
    expect(importErrorKey(status)).toBe(key);
  });
});
