import { Component, input, output, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { By } from '@angular/platform-browser';
import { ActivatedRoute, convertToParamMap, provideRouter } from '@angular/router';
import { of } from 'rxjs';

import { LOCAL_STORAGE } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { deferred, fakeI18n, MemoryStorage } from '../../core/testing';
import { AnswerRecord, Book, Bookmark, Component as BookComponent } from '../shared/book';
import CloudReaderPage from './cloud-reader.page';
import { NotesService } from '../shared/notes.service';
import { QuizAnswer, QuizCardComponent } from '../shared/quiz-card';
import { StudyService } from '../shared/study.service';
import { question, studyReading, TutorPanelStub } from '../shared/testing';
import { TutorPanelComponent } from '../shared/tutor-panel';
import { TutorService } from '../shared/tutor.service';

@Component({
  selector: 'lmt-quiz-card',
  template: `<i
    class="quiz-stub"
    [attr.data-choice]="initialChoice()"
    [attr.data-preview]="preview()"
    >{{ component().id }}</i
  >`,
})
class QuizCardStub {
  readonly component = input.required<BookComponent>();
  readonly bookId = input.required<string>();
  readonly topic = input<string>();
  readonly initialChoice = input<number | null>(null);
  readonly preview = input(false);
  readonly answeredChange = output<QuizAnswer>();
}

const HOSTILE_HTML =
  '<p>Cells</p><script>window.__pwned=1</script><img src=x onerror="window.__pwned=2">' +
  '<a href="javascript:window.__pwned=3">x</a><svg onload="window.__pwned=4"></svg>';

const book: Book = {
  id: 'b1',
  title: 'Biology',
  chapters: [
    {
      id: 'c1',
      order: 1,
      title: 'Cells',
      pages: [
        {
          id: 'p1',
          order: 1,
          title: 'Cell walls',
          components: [
            { id: 't1', kind: 'rich-text', payload: { html: HOSTILE_HTML } },
            question('q1'),
          ],
        },
        {
          id: 'p2',
          order: 2,
          components: [
            { id: 'x', kind: 'flashcards', payload: {} },
            {
              id: 'a1',
              kind: 'audio',
              payload: { src: '/media/a.mp3', caption: { en: 'Clip 1 · 12 seconds' } },
            },
          ],
        },
      ],
    },
  ],
};

function setup(
  options: {
    query?: Record<string, string>;
    stored?: string;
    bookFails?: boolean;
    preview?: boolean;
  } = {},
) {
  const storage = new MemoryStorage(
    options.stored ? { 'lumetra.reader.last.b1': options.stored } : {},
  );
  const answers: AnswerRecord[] = [
    {
      componentId: 'q1',
      correct: false,
      at: '2026-03-01T10:00:00Z',
      bookId: 'b1',
      chosen: { index: 1 },
    },
  ];
  let bookCalls = 0;
  const study = {
    ...studyReading,
    book: vi.fn(() => {
      bookCalls++;
      return options.bookFails && bookCalls === 1
        ? Promise.reject(new Error('404'))
        : Promise.resolve(book);
    }),
    answers: vi.fn(() => Promise.resolve(answers)),
  };
  const pendingAdds: ReturnType<typeof deferred<Bookmark>>[] = [];
  const notes = {
    bookmarks: vi.fn(() => Promise.reject(new Error('offline'))),
    addBookmark: vi.fn(() => {
      const add = deferred<Bookmark>();
      pendingAdds.push(add);
      return add.promise;
    }),
    removeBookmark: vi.fn(() => Promise.resolve()),
  };
  const open = signal(false);
  const tutor = {
    setContext: vi.fn(),
    open,
    toggle: () => open.update((value) => !value),
  };
  TestBed.configureTestingModule({
    providers: [
      provideRouter([]),
      { provide: LOCAL_STORAGE, useValue: storage },
      { provide: StudyService, useValue: study },
      { provide: NotesService, useValue: notes },
      { provide: TutorService, useValue: tutor },
      { provide: I18nService, useValue: fakeI18n() },
      {
        provide: ActivatedRoute,
        useValue: {
          paramMap: of(convertToParamMap({ bookId: 'b1' })),
          snapshot: {
            queryParamMap: convertToParamMap(options.query ?? {}),
            data: options.preview ? { preview: true } : {},
          },
        },
      },
    ],
  });
  TestBed.overrideComponent(CloudReaderPage, {
    remove: { imports: [QuizCardComponent, TutorPanelComponent] },
    add: { imports: [QuizCardStub, TutorPanelStub] },
  });
  const fixture = TestBed.createComponent(CloudReaderPage);
  const host = fixture.nativeElement as HTMLElement;
  const settle = async () => {
    await fixture.whenStable();
    await new Promise((resolve) => setTimeout(resolve));
    fixture.detectChanges();
    return host;
  };
  const button = (label: string) =>
    Array.from(host.querySelectorAll<HTMLButtonElement>('button')).find((b) =>
      b.textContent?.includes(label),
    );
  return { fixture, host, settle, storage, study, notes, tutor, pendingAdds, button };
}

// Loads lazy pages, which can take seconds on a busy machine.
describe('CloudReaderPage', { timeout: 30_000 }, () => {
  afterEach(() => {
    delete (window as unknown as Record<string, unknown>)['__pwned'];
  });

  it('opens the first page, tells the tutor, and shows every block safely', async () => {
    const { host, settle, tutor, storage } = setup();
    await settle();
    expect(host.querySelector('h1')?.textContent).toContain('Cell walls');
    // Plain text for the AI, by the rule of the Part: tags become spaces.
    expect(tutor.setContext).toHaveBeenCalledWith(
      'Biology — Cell walls. Cells window.__pwned=1 x',
      true,
    );
    const rich = host.querySelector('[data-testid=rich-text]') as HTMLElement;
    expect(rich.textContent).toContain('Cells');
    expect(rich.querySelector('script, svg, [onerror], [onload]')).toBeNull();
    expect(rich.querySelector('a')?.getAttribute('href')).not.toMatch(/^javascript:/i);
    expect((window as unknown as Record<string, unknown>)['__pwned']).toBeUndefined();
    expect(host.querySelector('.quiz-stub')?.textContent).toBe('q1');
    // Opening does not write the last-page key.
    expect(storage.getItem('lumetra.reader.last.b1')).toBeNull();
  });

  it('moves page by page, remembers the page, and ends with the end card', async () => {
    // A requested page of another book opens the first page, not the stored one.
    const { host, settle, tutor, storage, button } = setup({
      query: { page: 'elsewhere' },
      stored: 'p2',
    });
    await settle();
    expect(host.querySelector('h1')?.textContent).toContain('Cell walls');
    expect(host.querySelector('[data-testid=pager]')).not.toBeNull();
    button('reader.next')?.click();
    await settle();
    expect(storage.getItem('lumetra.reader.last.b1')).toBe('p2');
    expect(host.querySelector('h1')?.textContent).toContain('reader.page {"n":2}');
    expect(host.querySelector('[data-testid=unsupported]')).not.toBeNull();
    // An audio block's caption shows with its player.
    expect(host.querySelector('.media audio')).not.toBeNull();
    expect(host.querySelector('.media')?.textContent).toContain('Clip 1 · 12 seconds');
    expect(host.querySelector('[data-testid=end-card]')?.textContent).toContain(
      'reader.doneStats {"done":1,"total":1,"correct":0,"count":1}',
    );
    // The chapter ends here with one wrong answer.
    expect(host.querySelector('[data-testid=chapter-end]')?.textContent).toContain(
      'reader.chapterEndWrong {"n":1,"total":1,"count":1}',
    );
    expect(tutor.setContext).toHaveBeenLastCalledWith('Biology — reader.page {"n":2}. ');
  });

  it('shows a card the choice last made on it when its page is revisited', async () => {
    const { fixture, host, settle, button } = setup();
    await settle();
    const card = () => host.querySelector('.quiz-stub');
    // The stored answer first.
    expect(card()?.getAttribute('data-choice')).toBe('1');
    const stub = fixture.debugElement.query(By.directive(QuizCardStub));
    (stub.componentInstance as QuizCardStub).answeredChange.emit({
      componentId: 'q1',
      correct: true,
      chosen: 0,
    });
    button('reader.next')?.click();
    await settle();
    expect(card()).toBeNull();
    button('reader.prev')?.click();
    await settle();
    expect(card()?.getAttribute('data-choice')).toBe('0');
    expect(host.querySelector('[data-testid=reader-progress]')?.textContent).toContain('"done":1');
  });

  it('toggles the bookmark once per click, disabled while a request runs', async () => {
    const { host, settle, notes, pendingAdds } = setup();
    await settle();
    const bookmark = () => host.querySelector<HTMLButtonElement>('[data-testid=bookmark]')!;
    bookmark().click();
    bookmark().click();
    await settle();
    expect(notes.addBookmark).toHaveBeenCalledTimes(1);
    expect(bookmark().disabled).toBe(true);
    pendingAdds[0].resolve({ id: 'm1', bookId: 'b1', pageId: 'p1', createdAt: '' });
    await settle();
    expect(bookmark().getAttribute('aria-pressed')).toBe('true');
    bookmark().click();
    await settle();
    expect(notes.removeBookmark).toHaveBeenCalledWith('m1');
    expect(bookmark().getAttribute('aria-pressed')).toBe('false');
  });

  it('shows the failed state with a retry that loads again', async () => {
    const { host, settle, button, study } = setup({ bookFails: true });
    await settle();
    expect(host.querySelector('[data-testid=reader-failed]')?.textContent).toContain(
      'reader.notFound',
    );
    button('action.retry')?.click();
    await settle();
    expect(study.book).toHaveBeenCalledTimes(2);
    expect(host.querySelector('[data-testid=reader]')).not.toBeNull();
  });

  it('builds the collapsed table of contents only once it is opened', async () => {
    const { host, settle } = setup();
    await settle();
    const narrow = host.querySelector<HTMLDetailsElement>('details.toc-narrow')!;
    expect(host.querySelectorAll('.toc .toc-page')).toHaveLength(2);
    expect(narrow.querySelectorAll('.toc-page')).toHaveLength(0);
    narrow.open = true;
    narrow.dispatchEvent(new Event('toggle'));
    await settle();
    const pages = Array.from(narrow.querySelectorAll('.toc-page'), (b) => b.textContent?.trim());
    // The first page's one question has an answer, so it is marked done.
    expect(pages).toEqual(['✓Cell walls', 'reader.page {"n":2}']);
    expect(narrow.querySelector('[aria-current=page]')?.textContent).toContain('Cell walls');
  });

  it('previews a book for its publisher without saving or reading anything of a learner', async () => {
    const { host, settle, study, notes, tutor, storage, button } = setup({
      preview: true,
      stored: 'p2',
    });
    await settle();
    // The learner's data is neither read nor written; the tutor is not involved.
    expect(study.answers).not.toHaveBeenCalled();
    expect(notes.bookmarks).not.toHaveBeenCalled();
    expect(tutor.setContext).not.toHaveBeenCalled();
    expect(host.querySelector('h1')?.textContent).toContain('Cell walls');
    expect(host.querySelector('[data-testid=preview-note]')).not.toBeNull();
    expect(host.querySelector('[data-testid=bookmark]')).toBeNull();
    expect(host.querySelector('lmt-tutor-panel')).toBeNull();
    expect(host.querySelector('.quiz-stub')?.getAttribute('data-preview')).toBe('true');
    expect(host.querySelector('.quiz-stub')?.getAttribute('data-choice')).toBeNull();
    expect(host.querySelector('[data-testid=preview-back]')?.getAttribute('href')).toBe(
      '/publisher/curriculum/book/b1',
    );
    button('reader.next')?.click();
    await settle();
    expect(host.querySelector('[data-testid=end-card] a[href^="/study"]')).toBeNull();
    button('reader.prev')?.click();
    await settle();
    // Moving about keeps the learner's last page and tells no tutor.
    expect(storage.getItem('lumetra.reader.last.b1')).toBe('p2');
    expect(tutor.setContext).not.toHaveBeenCalled();
  });

  it('closes the tutor panel when the reader is left', async () => {
    const { fixture, settle, tutor } = setup();
    await settle();
    tutor.toggle();
    fixture.destroy();
    expect(tutor.open()).toBe(false);
  });
});
