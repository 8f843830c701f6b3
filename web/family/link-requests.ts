import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';

import { TranslatePipe } from '../core/t.pipe';
import { pageLoad } from '../core/ui/page-load';
import { FamilyApi, LinkRequest } from './family-api';
import { ErrorLineComponent } from '../core/forms/error-line';

/**
 * On the learner's home: the parents who asked to follow the learner's
 * progress, each with Accept and Decline. Nothing shows while there are none,
 * nor when the requests can't be read.
 */
@Component({
  selector: 'lmt-link-requests',
  imports: [ErrorLineComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    .request {
      display: flex;
      flex-wrap: wrap;
      align-items: center;
      gap: var(--space-2, 8px) var(--space-3, 12px);
    }
    .request p {
      flex: 1 1 16rem;
      margin: 0;
    }
  `,
  template: `
    @for (request of requests(); track request.guardianId) {
      <div class="card request" data-testid="link-request">
        <p>{{ 'family.requestText' | t: { name: request.displayName } }}</p>
        <button
          type="button"
          class="btn btn-primary btn-sm"
          data-testid="link-accept"
          [disabled]="busy()"
          (click)="answer(request, true)"
        >
          {{ 'family.requestAccept' | t }}
        </button>
        <button
          type="button"
          class="btn btn-sm"
          data-testid="link-decline"
          [disabled]="busy()"
          (click)="answer(request, false)"
        >
          {{ 'family.requestDecline' | t }}
        </button>
      </div>
    }
    @if (failed()) {
      <lmt-error-line error="family.requestFailed" />
    }
  `,
})
export class LinkRequestsComponent {
  private readonly api = inject(FamilyApi);
  /** The link requests waiting for an answer; none when they cannot be loaded. */
  protected readonly requests = pageLoad<LinkRequest[]>([], () =>
    this.api.linkRequests().catch(() => []),
  ).value;
  protected readonly busy = signal(false);
  protected readonly failed = signal(false);

  protected async answer(request: LinkRequest, accept: boolean): Promise<void> {
    this.busy.set(true);
    this.failed.set(false);
    try {
      await this.api.answerLinkRequest(request.guardianId, accept);
      this.requests.update((all) => all.filter((r) => r.guardianId !== request.guardianId));
    } catch {
      this.failed.set(true);
    } finally {
      this.busy.set(false);
    }
  }
}
