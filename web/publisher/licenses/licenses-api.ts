import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../../core/api-client';
import { AuthService } from '../../core/auth.service';
import { asList, asRecord, isRecord, num, text } from '../../core/backend';
import { MultilingualText } from '../../core/languages';
import { SeatLicense } from './licenses-rules';

/** A book given to one learner directly; (bookId, learnerId) names it. */
export interface DirectGrant {
  bookId: string;
  learnerId: string;
  displayName: string;
  email: string;
  bookTitle: MultilingualText;
  startedAt: string;
}

/** What giving a book did to each address. */
export interface GrantOutcome {
  granted: string[];
  already: string[];
  notFound: string[];
  notLearner: string[];
  /** New learner accounts, with their one-time passwords. */
  created: { email: string; tempPassword: string }[];
}

export interface OwnBook {
  id: string;
  title: MultilingualText;
}

/** A multilingual title as the backend sends it; anything else reads as empty. */
export function titleOf(value: unknown): MultilingualText {
  if (typeof value === 'string') return value;
  if (!isRecord(value)) return '';
  return Object.fromEntries(
    Object.entries(value).filter(
      (entry): entry is [string, string] => typeof entry[1] === 'string',
    ),
  );
}

function texts(value: unknown): string[] {
  return asList(value).map((item) => text(item));
}

export function mapLicense(value: unknown): SeatLicense {
  const r = asRecord(value);
  return {
    id: text(r['id']),
    schoolName: text(r['school_name']),
    schoolTenantId: text(r['school_tenant_id']),
    bookTitle: titleOf(r['book_title']),
    status: text(r['status']),
    validFrom: text(r['valid_from']),
    validUntil: text(r['valid_until']),
    seatsUsed: num(r['seats_used']),
    seatsTotal: num(r['seats_total']),
  };
}

export function mapGrant(value: unknown): DirectGrant {
  const r = asRecord(value);
  return {
    bookId: text(r['book_id']),
    learnerId: text(r['learner_id']),
    displayName: text(r['display_name']),
    email: text(r['email']),
    bookTitle: titleOf(r['book_title']),
    startedAt: text(r['started_at']),
  };
}

export function mapOutcome(value: unknown): GrantOutcome {
  const r = asRecord(value);
  return {
    granted: texts(r['granted']),
    already: texts(r['already']),
    notFound: texts(r['not_found']),
    notLearner: texts(r['not_learner']),
    created: asList(r['created']).map((item) => {
      const c = asRecord(item);
      return { email: text(c['email']), tempPassword: text(c['temp_password']) };
    }),
  };
}

/** A publisher's licences and direct grants. */
@Injectable({ providedIn: 'root' })
export class LicensesApi {
  private readonly api = inject(ApiClient);
  private readonly auth = inject(AuthService);

  private tenantId(): string {
    return this.auth.session()?.activeTenantId ?? '';
  }

  async licenses(): Promise<SeatLicense[]> {
    return asList(await this.api.get(this.auth.workspacePath('/publisher/licenses'))).map(
      mapLicense,
    );
  }

  async grants(): Promise<DirectGrant[]> {
    return asList(await this.api.get(this.auth.workspacePath('/publisher/grants'))).map(mapGrant);
  }

  /** The active workspace's own books: only these can be given. */
  async ownBooks(): Promise<OwnBook[]> {
    const tenant = this.tenantId();
    const books = asList(await this.api.get(this.auth.workspacePath('/books'))).map(asRecord);
    return books
      .filter((b) => text(b['tenant_id']) === tenant)
      .map((b) => ({ id: text(b['id']), title: titleOf(b['title']) }));
  }

  async grant(bookId: string, emails: string[]): Promise<GrantOutcome> {
    return mapOutcome(
      await this.api.post(this.auth.workspacePath('/publisher/grants'), {
        book_id: bookId,
        emails,
      }),
    );
  }

  async revoke(bookId: string, learnerId: string): Promise<void> {
    await this.api.post(this.auth.workspacePath('/publisher/grants/revoke'), {
      book_id: bookId,
      learner_id: learnerId,
    });
  }
}
