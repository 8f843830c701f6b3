import { TestBed } from '@angular/core/testing';
import { describe, expect, it } from 'vitest';

import { AuthService } from '../../core/auth.service';
import { browserFakes, fakeFetch } from '../../core/testing';
import { WizardApi } from './wizard-api';

function api(answer: () => Response | Promise<Response>): WizardApi {
  const { fetch } = fakeFetch(answer);
  TestBed.configureTestingModule({
    providers: [
      ...browserFakes(fetch),
      {
        provide: AuthService,
        useValue: { session: () => ({ token: 't' }), workspacePath: (path: string) => path },
      },
    ],
  });
  return TestBed.inject(WizardApi);
}

const pdf = () => new File(['%PDF-1.4'], 'book.pdf', { type: 'application/pdf' });

describe('WizardApi.importPdf', () => {
  it('rejects with the refusal the backend wrote, so its reason can be told', async () => {
    const body = JSON.stringify({ error: 'pdf_encrypted', message: 'This PDF is protected.' });
    const refused = api(() => new Response(body, { status: 422 }));
    await expect(refused.importPdf(pdf(), {})).rejects.toEqual({
      status: 422,
      code: 'pdf_encrypted',
      message: 'This PDF is protected.',
    });
  });

  it('rejects as a network failure when no answer comes', async () => {
    const offline = api(() => Promise.reject(new TypeError('Failed to fetch')));
    await expect(offline.importPdf(pdf(), {})).rejects.toMatchObject({
      status: 0,
      code: 'network',
    });
  });
});
