import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';

import { TranslatePipe } from '../../core/t.pipe';
import { pageLoad } from '../../core/ui/page-load';
import { Invitation, InvitationsApi } from './people-api';
import { ErrorLineComponent } from '../../core/forms/error-line';

/**
 * On a home screen: the workspaces that invited the signed-in account, each
 * with Accept and Decline. Joining takes this answer; nothing shows while
 * there are none, nor when they can't be read.
 */
@Component({
  selector: 'lmt-invitations',
  imports: [ErrorLineComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    .invitation {
      display: flex;
      flex-wrap: wrap;
      align-items: center;
      gap: var(--space-2, 8px) var(--space-3, 12px);
    }
    .invitation p {
      flex: 1 1 16rem;
      margin: 0;
    }
  `,
  template: `
    @for (invitation of invitations(); track invitation.id) {
      <div class="card invitation" data-testid="invitation">
        <p dir="auto">
          {{
            'people.inviteText'
              | t: { name: invitation.tenantName, role: ('role.' + invitation.role | t) }
          }}
        </p>
        <button
          type="button"
          class="btn btn-primary btn-sm"
          data-testid="invitation-accept"
          [disabled]="busy()"
          (click)="answer(invitation, true)"
        >
          {{ 'family.requestAccept' | t }}
        </button>
        <button
          type="button"
          class="btn btn-sm"
          data-testid="invitation-decline"
          [disabled]="busy()"
          (click)="answer(invitation, false)"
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
export class InvitationsComponent {
  private readonly api = inject(InvitationsApi);
  /** The invitations waiting for an answer; none when they cannot be loaded. */
  protected readonly invitations = pageLoad<Invitation[]>([], () => this.api.list().catch(() => []))
    .value;
  protected readonly busy = signal(false);
  protected readonly failed = signal(false);

  protected async answer(invitation: Invitation, accept: boolean): Promise<void> {
    this.busy.set(true);
    this.failed.set(false);
    try {
      await this.api.answer(invitation.id, accept);
      this.invitations.update((all) => all.filter((i) => i.id !== invitation.id));
    } catch {
      this.failed.set(true);
    } finally {
      this.busy.set(false);
    }
  }
}
