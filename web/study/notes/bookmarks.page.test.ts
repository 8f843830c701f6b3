import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';

import { fakeI18n } from '../../core/testing';
import { AuthService } from '../../core/auth.service';
import { I18nService } from '../../core/i18n.service';
import { Bookmark } from '../shared/book';
import BookmarksPage from './bookmarks.page';
import { NotesService } from '../shared/notes.service';
import { StudyService } from '../shared/study.service';
import { bookOf, chapterOf, pageOf } from '../shared/testing';

const biology = bookOf([chapterOf('c1', 2, 'Cells', [pageOf('p1', 1, [], 'Walls')])]);

const mark = (id: string, bookId: string, pageId: string): Bookmark => ({
  id,
  bookId,
  pageId,
  createdAt: '2026-03-05T10:00:00Z',
});

describe('BookmarksPage', () => {
  it('removes a bookmark without asking, and keeps the row when that fails', async () => {
    const notes = {
      bookmarks: vi.fn(async () => [mark('k1', 'b1', 'p1'), mark('k2', 'lost', 'p9')]),
      removeBookmark: vi.fn(async (id: string) => {
        if (id === 'k2') throw { status: 0, code: 'network' };
      }),
    };
    TestBed.configureTestingModule({
      providers: [
        provideRouter([]),
        { provide: AuthService, useValue: { backendBacked: signal(true) } },
        { provide: NotesService, useValue: notes },
        {
          provide: StudyService,
          useValue: {
            book: async (id: string) => {
              if (id === 'b1') return biology;
              throw { status: 403 };
            },
            text: (value: unknown) => (typeof value === 'string' ? value : ''),
          },
        },
        { provide: I18nService, useValue: fakeI18n() },
      ],
    });
    const fixture = TestBed.createComponent(BookmarksPage);
    const host = fixture.nativeElement as HTMLElement;
    const settle = async () => {
      fixture.detectChanges();
      await fixture.whenStable();
      fixture.detectChanges();
    };
    await settle();
    const rows = () => Array.from(host.querySelectorAll<HTMLElement>('[data-testid=bookmark-row]'));
    expect(rows().map((row) => row.querySelector('strong')?.textContent)).toEqual([
      'Walls',
      'notes.unknownPage',
    ]);
    expect(rows()[0].textContent).toContain('2. Cells');
    // Only a page still in its book can be opened.
    expect(rows().map((row) => row.querySelector('a') !== null)).toEqual([true, false]);

    rows()[1].querySelector<HTMLButtonElement>('[data-testid=bookmark-remove]')!.click();
    await settle();
    expect(rows()).toHaveLength(2);
    expect(host.querySelector('[data-testid=bookmarks-error]')?.textContent).toContain(
      'bookmarks.removeFailed',
    );

    rows()[0].querySelector<HTMLButtonElement>('[data-testid=bookmark-remove]')!.click();
    await settle();
    expect(notes.removeBookmark).toHaveBeenCalledWith('k1');
    expect(rows().map((row) => row.querySelector('strong')?.textContent)).toEqual([
      'notes.unknownPage',
    ]);
    expect(host.querySelector('[data-testid=bookmarks-error]')).toBeNull();
  });
});
