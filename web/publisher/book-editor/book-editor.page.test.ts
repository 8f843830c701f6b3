import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';

import { fakeI18n } from '../../core/testing';
import { JsonRecord } from '../../core/backend';
import { CLOCK, WINDOW } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import BookEditorPage from './book-editor.page';
import { PublisherApi } from '../shared/publisher-api';
import { ContentBook } from '../shared/publisher-records';

/** A backend holding one book of one page: a legacy question and a text block. */
function fakeBackend() {
  const book: ContentBook = {
    id: 'b1',
    title: 'Biology',
    status: 'draft',
    chapters: [
      {
        id: 'c1',
        order: 1,
        title: { en: 'Cells' },
        pages: [
          {
            id: 'p1',
            order: 1,
            title: { en: 'Walls' },
            components: [
              {
                id: 'q1',
                kind: 'quiz-mcq',
                order: 1,
                payload: { stem: 'Which?', choices: ['a', 'b', 'c'], correct: '1' },
              },
              { id: 't1', kind: 'rich-text', order: 2, payload: { html: { en: '<p>x</p>' } } },
            ],
          },
        ],
      },
    ],
  };
  const calls: string[] = [];
  const page = () => book.chapters[0].pages[0];
  let failNext = false;
  const api = {
    fullBook: vi.fn(async () => structuredClone(book)),
    create: vi.fn(async (what: string, body: JsonRecord) => {
      calls.push(`create ${what}`);
      if (failNext) throw { status: 0 };
      page().components.push({
        id: `n${page().components.length}`,
        kind: body['kind'] as string,
        order: body['order'] as number,
        payload: body['payload'] as JsonRecord,
      });
      return `n${page().components.length}`;
    }),
    update: vi.fn(async (what: string, id: string, body: JsonRecord) => {
      calls.push(`update ${id} ${JSON.stringify(body['order'] ?? 'payload')}`);
      const block = page().components.find((component) => component.id === id)!;
      if (typeof body['order'] === 'number') block.order = body['order'];
      if (body['payload']) block.payload = body['payload'] as JsonRecord;
      page().components.sort((a, b) => a.order - b.order);
    }),
  };
  return { api, calls, fail: () => (failNext = true) };
}

async function open(pageId: string) {
  const backend = fakeBackend();
  const alerts: string[] = [];
  TestBed.configureTestingModule({
    providers: [
      provideRouter([]),
      { provide: PublisherApi, useValue: backend.api },
      { provide: I18nService, useValue: fakeI18n() },
      { provide: CLOCK, useValue: () => 5 },
      {
        provide: WINDOW,
        useValue: { confirm: () => true, alert: (text: string) => alerts.push(text) },
      },
    ],
  });
  const fixture = TestBed.createComponent(BookEditorPage);
  fixture.componentRef.setInput('bookId', 'b1');
  fixture.componentRef.setInput('page', pageId);
  const host = fixture.nativeElement as HTMLElement;
  const settle = async () => {
    fixture.detectChanges();
    await fixture.whenStable();
    fixture.detectChanges();
  };
  await settle();
  const blocks = () => Array.from(host.querySelectorAll<HTMLElement>('[data-testid=block]'));
  const click = async (root: ParentNode, testId: string) => {
    root.querySelector<HTMLButtonElement>(`[data-testid=${testId}]`)!.click();
    await settle();
  };
  return { backend, alerts, host, blocks, click, settle, editor: fixture.componentInstance };
}

describe('BookEditorPage', () => {
  it('keeps an unsaved draft across reloads, moves by exchanging orders, and saves the converted question', async () => {
    const { backend, host, blocks, click, settle, editor } = await open('not-in-book');
    // An unknown page falls back to the first one.
    expect(host.querySelector<HTMLInputElement>('[data-testid=page-title]')!.value).toBe('Walls');
    const correct = () =>
      Array.from(
        blocks()[0].querySelectorAll<HTMLInputElement>('[data-testid=option-correct]'),
      ).map((radio) => radio.checked);
    expect(correct()).toEqual([false, true, false]);

    const stem = blocks()[0].querySelector<HTMLTextAreaElement>(
      'textarea[data-testid=block-stem]',
    )!;
    stem.value = 'Which wall?';
    stem.dispatchEvent(new Event('input'));
    await settle();
    expect(blocks()[0].classList).toContain('dirty');
    expect(editor.hasUnsavedEdits()).toBe(true);

    await click(host, 'add-divider');
    expect(blocks()).toHaveLength(3);
    expect(
      blocks()[0].querySelector<HTMLTextAreaElement>('textarea[data-testid=block-stem]')!.value,
    ).toBe('Which wall?');
    expect(blocks()[0].classList).toContain('dirty');

    backend.calls.length = 0;
    await click(blocks()[1], 'block-up');
    expect(backend.calls).toEqual(['update t1 100002', 'update q1 2', 'update t1 1']);
    expect(blocks().map((block) => block.dataset['kind'])).toEqual([
      'rich-text',
      'quiz-mcq',
      'divider',
    ]);
    expect(blocks()[1].classList).toContain('dirty');

    await click(blocks()[1], 'block-save');
    const saved = backend.api.update.mock.calls.at(-1)![2]['payload'] as JsonRecord;
    expect(saved).toEqual({
      stem: { en: 'Which wall?' },
      options: [
        { id: 'o1', text: 'a', correct: false },
        { id: 'o2', text: 'b', correct: true },
        { id: 'o3', text: 'c', correct: false },
      ],
    });
    expect(blocks()[1].classList).not.toContain('dirty');
    expect(editor.hasUnsavedEdits()).toBe(false);
  });

  it('edits the caption of an audio block, which the reader shows under the player', async () => {
    const { backend, host, blocks, click, settle } = await open('p1');
    await click(host, 'add-audio');
    const audio = blocks().find((block) => block.dataset['kind'] === 'audio')!;
    const caption = audio.querySelector<HTMLInputElement>('input[data-testid=block-caption]')!;
    caption.value = 'Clip 1 · 12 seconds';
    caption.dispatchEvent(new Event('input'));
    await settle();
    await click(audio, 'block-save');
    const saved = backend.api.update.mock.calls.at(-1)![2]['payload'] as JsonRecord;
    expect(saved['caption']).toEqual({ en: 'Clip 1 · 12 seconds' });
    const reloaded = blocks().find((block) => block.dataset['kind'] === 'audio')!;
    expect(
      reloaded.querySelector<HTMLInputElement>('input[data-testid=block-caption]')!.value,
    ).toBe('Clip 1 · 12 seconds');
  });

  it('announces a failed structure change and leaves the page as it was', async () => {
    const { backend, alerts, host, blocks, click } = await open('p1');
    const loads = backend.api.fullBook.mock.calls.length;
    backend.fail();
    await click(host, 'add-rich-text');
    expect(alerts).toEqual(['editor.actionFailed']);
    expect(backend.api.fullBook.mock.calls.length).toBe(loads);
    expect(blocks()).toHaveLength(2);
  });
});
