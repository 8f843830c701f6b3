import { Injectable, inject } from '@angular/core';

import { AuthService } from '../../core/auth.service';
import { errorRecord } from '../../core/api-client';
import { ApiError } from '../../core/backend';
import { FETCH, WINDOW } from '../../core/browser-globals';
import { apiUrl, clientHeaders, platformOrigin, runtimeKind } from '../../core/runtime';
import { ImportResult, mapImportResult } from '../shared/studio-records';

/**
 * The PDF import: one multipart request that answers when the book exists.
 * It goes around the JSON gateway on purpose: it has no time limit (a long
 * PDF takes minutes), and a 401 means "not allowed" here, so it is neither
 * renewed nor repeated.
 */
@Injectable({ providedIn: 'root' })
export class WizardApi {
  private readonly auth = inject(AuthService);
  private readonly fetchFn = inject(FETCH);
  private readonly win = inject(WINDOW);

  /**
   * Rejects with an `ApiError`: the refusal as the backend wrote it, or status 0 when no
   * answer came or a successful one was not JSON.
   */
  async importPdf(file: File, meta: Record<string, string | number>): Promise<ImportResult> {
    const kind = runtimeKind(this.win);
    const form = new FormData();
    form.append('pdf', file, file.name);
    form.append('meta', JSON.stringify(meta));
    const headers: Record<string, string> = {
      Authorization: `Bearer ${this.auth.session()?.token ?? ''}`,
      ...clientHeaders(kind),
    };
    let response: Response;
    try {
      response = await this.fetchFn(
        apiUrl(this.auth.workspacePath('/wizard/pdf-import'), kind, platformOrigin(this.win)),
        {
          method: 'POST',
          headers,
          body: form,
          credentials: 'include',
        },
      );
    } catch (error) {
      throw noAnswer(error);
    }
    if (!response.ok) throw errorRecord(response.status, await response.text().catch(() => ''));
    try {
      return mapImportResult(await response.json());
    } catch (error) {
      throw noAnswer(error);
    }
  }
}

/** No answer, or a successful one that could not be read: told as a network failure. */
function noAnswer(cause: unknown): ApiError {
  const message = cause instanceof Error ? cause.message : undefined;
  return { status: 0, code: 'network', ...(message ? { message } : {}) };
}
