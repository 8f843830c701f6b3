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
    [{ status: 413, code: 'payload_too_large' }, 'wizard.err.tooBig'],
    [{ status: 401, code: 'unauthorized' }, 'wizard.err.notAllowed'],
    [{ status: 403, code: 'forbidden' }, 'wizard.err.notAllowed'],
    [{ status: 422, code: 'pdf_encrypted' }, 'reason.pdfEncrypted'],
    [{ status: 422, code: 'pdf_no_text' }, 'reason.pdfNoText'],
    [{ status: 422, code: 'pdf_too_many_pages' }, 'reason.pdfTooManyPages'],
    [{ status: 422 }, 'wizard.err.failed'],
    [{ status: 500, message: 'Internal Server Error' }, 'wizard.err.failed'],
    [{ status: 0, code: 'network' }, 'wizard.err.network'],
  ])('for %j is %s', (error, key) => {
    expect(importErrorKey(error)).toBe(key);
  });
});
