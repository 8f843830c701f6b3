import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { ActivatedRoute, convertToParamMap, provideRouter } from '@angular/router';

import { AuthService } from '../../core/auth.service';
import { WINDOW } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { deferred, fakeI18n } from '../../core/testing';
import { Book, Enrollment, NOTE_COLORS, Note } from '../shared/book';
import NotesPage from './notes.page';
import { NotesService } from '../shared/notes.service';
import { StudyService } from '../shared/study.service';
import { bookOf, chapterOf, enrollment, pageOf } from '../shared/testing';

const biology = bookOf([
  chapterOf('c1', 1, 'Cells', [pageOf('p1', 1, [], 'Walls'), pageOf('p2', 2, [], 'Membranes')]),
]);

const stored: Note = {
  id: 'n1',
  bookId: 'b1',
  pageId: 'p1',
  text: 'Cell walls are rigid',
  color: 'yellow',
  createdAt: '2026-03-01T10:00:00Z',
};

interface Options {
  query?: Record<string, string>;
  notes?: Note[];
  enrolled?: Enrollment[];
}

async function render(options: Options = {}) {
  const service = {
    colors: NOTE_COLORS,
    notes: vi.fn(async () => options.notes ?? [stored]),
    createNote: vi.fn(),
    updateNote: vi.fn(),
    deleteNote: vi.fn(),
  };
  const study = {
    enrollments: vi.fn(async () => options.enrolled ?? [enrollment('b1', 'Biology')]),
    book: vi.fn(async (id: string) => {
      if (id === 'b1') return biology;
      throw { status: 403 };
    }),
    text: (value: unknown) => (typeof value === 'string' ? value : ''),
  };
  TestBed.configureTestingModule({
    providers: [
      provideRouter([]),
      { provide: AuthService, useValue: { backendBacked: signal(true) } },
      { provide: NotesService, useValue: service },
      { provide: StudyService, useValue: study },
      { provide: WINDOW, useValue: { confirm: () => true } },
      { provide: I18nService, useValue: fakeI18n() },
      {
        provide: ActivatedRoute,
        useValue: { snapshot: { queryParamMap: convertToParamMap(options.query ?? {}) } },
      },
    ],
  });
  const fixture = TestBed.createComponent(NotesPage);
  const host = fixture.nativeElement as HTMLElement;
  const settle = async () => {
    fixture.detectChanges();
    await fixture.whenStable();
    await new Promise((resolve) => setTimeout(resolve));
    fixture.detectChanges();
  };
  await settle();
  const find = <T extends Element = HTMLElement>(id: string) =>
    host.querySelector<T>(`[data-testid=${id}]`);
  const type = (id: string, value: string) => {
    const field = find<HTMLTextAreaElement>(id)!;
    field.value = value;
    field.dispatchEvent(new Event('input'));
  };
  const noteTexts = () =>
    Array.from(host.querySelectorAll('[data-testid=note] .text')).map((el) => el.textContent);
  return { fixture, host, settle, find, type, noteTexts, service, study };
}

describe('NotesPage', () => {
  it('opens the form from the reader link on its book and page, and puts the new note first', async () => {
    const { find, type, settle, noteTexts, service } = await render({
      query: { book: 'b1', page: 'p2' },
    });
    expect(find<HTMLSelectElement>('note-book')?.value).toBe('b1');
    expect(find<HTMLSelectElement>('note-page')?.value).toBe('p2');

    const save = find<HTMLButtonElement>('note-save')!;
    expect(save.disabled).toBe(true);
    type('note-text', '  Membranes let water through  ');
    await settle();
    service.createNote.mockResolvedValue({
      ...stored,
      id: 'n2',
      pageId: 'p2',
      text: 'Membranes let water through',
      color: 'yellow',
    });
    save.click();
    await settle();

    expect(service.createNote).toHaveBeenCalledWith({
      book_id: 'b1',
      page_id: 'p2',
      text: 'Membranes let water through',
      color: 'yellow',
    });
    expect(find('note-form')).toBeNull();
    // The newest note's page group comes first, as the note itself does.
    expect(noteTexts()).toEqual(['Membranes let water through', 'Cell walls are rigid']);
  });

  it('opens no form when the linked book is not one of the enrolments', async () => {
    const { find, study } = await render({ query: { book: 'elsewhere', page: 'p1' } });
    expect(find('note-form')).toBeNull();
    expect(find('new-note')).not.toBeNull();
    expect(study.book).not.toHaveBeenCalledWith('elsewhere');
  });

  it('preselects the only enrolment and its first page on "New note"', async () => {
    const { find, settle } = await render({ notes: [] });
    const page = () => find<HTMLSelectElement>('note-page')!;
    find<HTMLButtonElement>('new-note')!.click();
    await settle();
    expect(find<HTMLSelectElement>('note-book')?.value).toBe('b1');
    expect(page().disabled).toBe(false);
    expect(page().value).toBe('p1');
  });

  it('keeps the page selector disabled and says so while the book loads', async () => {
    const { find, settle, study } = await render({
      notes: [],
      enrolled: [enrollment('b1', 'Biology'), enrollment('b2', 'Chemistry')],
    });
    const slow = deferred<Book>();
    study.book.mockReturnValueOnce(slow.promise);
    find<HTMLButtonElement>('new-note')!.click();
    await settle();
    const bookSelect = find<HTMLSelectElement>('note-book')!;
    expect(bookSelect.value).toBe('');
    bookSelect.value = 'b1';
    bookSelect.dispatchEvent(new Event('change'));
    await settle();
    const page = find<HTMLSelectElement>('note-page')!;
    expect(page.disabled).toBe(true);
    expect(page.options[0].textContent?.trim()).toBe('misc.loading');
    slow.resolve(biology);
    await settle();
    expect(page.disabled).toBe(false);
    expect(page.value).toBe('p1');
  });

  it('rolls a failed recolour back and shows the save error', async () => {
    const { host, find, settle, service } = await render();
    const reply = deferred<Note>();
    service.updateNote.mockReturnValue(reply.promise);
    const card = () => host.querySelector<HTMLElement>('[data-testid=note]')!;
    card().querySelector<HTMLButtonElement>('button[data-color=blue]')!.click();
    await settle();
    expect(service.updateNote).toHaveBeenCalledWith('n1', { color: 'blue' });
    expect(card().dataset['color']).toBe('blue');

    reply.reject({ status: 0, code: 'network' });
    await settle();
    expect(card().dataset['color']).toBe('yellow');
    expect(card().querySelector('button[data-color=yellow]')?.getAttribute('aria-pressed')).toBe(
      'true',
    );
    expect(find('notes-error')?.textContent).toContain('notes.saveFailed');
  });
});
