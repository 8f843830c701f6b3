import { TestBed } from '@angular/core/testing';

import { LiveQuizApi } from '../live-quiz/live-quiz-api';
import { PublisherApi } from '../publisher/shared/publisher-api';
import { StudioToolsApi } from '../publisher/shared/studio-tools-api';
import { WizardApi } from '../publisher/wizard/wizard-api';
import { TeacherApi } from '../teacher/shared/teacher-api';
import { ApiClient } from './api-client';
import { AuthService } from './auth.service';
import { inWorkspace } from './backend';
import { FETCH, WINDOW } from './browser-globals';
import { fakeFetch, fakeWindow, jsonResponse } from './testing';

/**
 * The account belongs to several workspaces; "t-b" is active. Every call that
 * lists or creates within a workspace must name it, or the backend answers for
 * another one (or, for a teacher of two schools, refuses to guess).
 */
function setup() {
  const paths: string[] = [];
  const record = async (path: string) => {
    paths.push(path);
    return path.startsWith('/content/books') ? { id: 'bk-1' } : [];
  };
  const { fetch, calls } = fakeFetch(() => jsonResponse(201, { book_id: 'bk-2' }));
  TestBed.configureTestingModule({
    providers: [
      {
        provide: ApiClient,
        useValue: { get: record, post: record, patch: record, del: record },
      },
      {
        provide: AuthService,
        useValue: {
          session: () => ({ token: 'tok', activeTenantId: 't-b' }),
          workspacePath: (path: string) => inWorkspace(path, 't-b'),
        },
      },
      { provide: FETCH, useValue: fetch },
      { provide: WINDOW, useValue: fakeWindow() },
    ],
  });
  return { paths, fetched: () => calls.map((c) => c.url) };
}

describe('calls about one workspace', () => {
  it.each<[string, () => Promise<unknown>, string]>([
    ['the studio book list', () => TestBed.inject(PublisherApi).books(), '/books?tenant_id=t-b'],
    [
      'a new book',
      () => TestBed.inject(PublisherApi).createBook({ en: 'Untitled' }),
      '/content/books?tenant_id=t-b',
    ],
    [
      'the overview figures',
      () => TestBed.inject(PublisherApi).analytics(),
      '/publisher/analytics?tenant_id=t-b',
    ],
    [
      'one book’s analytics',
      () => TestBed.inject(StudioToolsApi).analytics('bk 1'),
      '/publisher/analytics?book_id=bk%201&tenant_id=t-b',
    ],
    [
      'the AI cockpit',
      () => TestBed.inject(StudioToolsApi).aiUsage(),
      '/publisher/ai-usage?tenant_id=t-b',
    ],
    [
      'the question bank and audio studio book list',
      () => TestBed.inject(StudioToolsApi).books(),
      '/books?tenant_id=t-b',
    ],
    ['the classes', () => TestBed.inject(TeacherApi).classes(), '/classes?tenant_id=t-b'],
    [
      'a new class',
      () => TestBed.inject(TeacherApi).createClass('7C', null),
      '/classes?tenant_id=t-b',
    ],
    [
      'the school’s learners',
      () => TestBed.inject(TeacherApi).schoolLearners(),
      '/school/learners?tenant_id=t-b',
    ],
    [
      'a live quiz',
      () => TestBed.inject(LiveQuizApi).create('Cells', []),
      '/live-quiz?tenant_id=t-b',
    ],
  ])('name it: %s', async (_name, call, expected) => {
    const { paths } = setup();
    await call().catch(() => undefined);
    expect(paths).toEqual([expected]);
  });

  it('name it on the PDF import, which goes around the JSON client', async () => {
    const { fetched } = setup();
    const file = new File(['%PDF-1.4'], 'book.pdf', { type: 'application/pdf' });
    await TestBed.inject(WizardApi)
      .importPdf(file, { lang: 'en' })
      .catch(() => undefined);
    expect(fetched()).toHaveLength(1);
    expect(fetched()[0]).toMatch(/\/wizard\/pdf-import\?tenant_id=t-b$/);
  });
});
