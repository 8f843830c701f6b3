import {
  ChangeDetectionStrategy,
  Component,
  ElementRef,
  afterRenderEffect,
  computed,
  inject,
  signal,
  viewChild,
} from '@angular/core';

import { TextFieldComponent } from '../../core/forms/text-field';
import { TranslatePipe } from '../../core/t.pipe';
import { TutorService } from './tutor.service';

/**
 * The AI tutor's side panel over the client's one conversation. Replies show
 * as they stream in; the log follows the newest text.
 */
@Component({
  selector: 'lmt-tutor-panel',
  imports: [TranslatePipe, TextFieldComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    .fab {
      position: fixed;
      inset-block-end: calc(var(--dock-block-size) + var(--space-4));
      inset-inline-end: var(--space-4);
      z-index: 40;
      padding: var(--space-3) var(--space-4);
      border: 0;
      border-radius: 999px;
      background: var(--accent);
      color: var(--paper);
      font: inherit;
      font-weight: 600;
      box-shadow: var(--shadow-2);
      cursor: pointer;
    }
    .fab:hover {
      background: var(--accent-dark);
    }
    .panel {
      position: fixed;
      inset-block: 48px 0;
      inset-inline-end: 0;
      z-index: 45;
      display: flex;
      flex-direction: column;
      inline-size: var(--tutor-inline-size);
      border-inline-start: 1px solid var(--rule-soft);
      background: var(--card);
      box-shadow: var(--shadow-2);
      transform: translateX(100%);
      visibility: hidden;
      transition:
        transform 0.25s ease,
        visibility 0s linear 0.25s;
    }
    :host-context([dir='rtl']) .panel {
      transform: translateX(-100%);
    }
    @media (max-width: 700px) {
      .panel,
      :host-context([dir='rtl']) .panel {
        inset-block-start: auto;
        inset-inline: 0;
        block-size: 60vh;
        inline-size: auto;
        border-inline-start: 0;
        border-block-start: 1px solid var(--rule-soft);
        border-start-start-radius: var(--r-lg);
        border-start-end-radius: var(--r-lg);
        transform: translateY(100%);
      }
    }
    .panel.open,
    :host-context([dir='rtl']) .panel.open {
      transform: none;
      visibility: visible;
      transition: transform 0.25s ease;
    }
    header {
      display: flex;
      align-items: center;
      gap: var(--space-3);
      padding: var(--space-3) var(--space-4);
      border-block-end: 1px solid var(--rule-soft);
    }
    .mark {
      color: var(--accent);
      font-size: var(--fs-xl);
    }
    .titles {
      display: grid;
      flex: 1;
    }
    .close {
      border: 0;
      background: none;
      color: var(--mute);
      font-size: var(--fs-2xl);
      line-height: 1;
      cursor: pointer;
    }
    .log {
      display: flex;
      flex: 1;
      flex-direction: column;
      gap: var(--space-2);
      padding: var(--space-4);
      overflow-y: auto;
    }
    .empty {
      margin: auto 0;
      text-align: center;
    }
    .msg {
      max-inline-size: 85%;
      padding: var(--space-2) var(--space-3);
      border: 1px solid transparent;
      border-radius: var(--r-lg);
      white-space: pre-wrap;
      overflow-wrap: anywhere;
    }
    .msg.user {
      align-self: flex-end;
      background: var(--accent);
      color: var(--paper);
    }
    .msg.assistant {
      align-self: flex-start;
      background: var(--paper-2);
    }
    .msg.offline {
      border: 1px dashed var(--mute);
      background: transparent;
    }
    .cursor {
      display: inline-block;
      inline-size: 0.55em;
      block-size: 1em;
      margin-inline-start: 2px;
      vertical-align: text-bottom;
      background: currentColor;
      animation: blink 1s steps(1) infinite;
    }
    @keyframes blink {
      50% {
        opacity: 0;
      }
    }
    form {
      display: flex;
      gap: var(--space-2);
      padding: var(--space-3) var(--space-4);
      border-block-start: 1px solid var(--rule-soft);
    }
  `,
  template: `
    @if (!tutor.open()) {
      <button type="button" class="fab" data-testid="tutor-open" (click)="tutor.toggle()">
        💬 {{ 'tutor.title' | t }}
      </button>
    }
    <aside
      class="panel"
      data-testid="tutor-panel"
      [class.open]="tutor.open()"
      [attr.aria-label]="'tutor.title' | t"
      [attr.aria-hidden]="tutor.open() ? null : 'true'"
      [inert]="!tutor.open()"
    >
      <header>
        <span class="mark" aria-hidden="true">✦</span>
        <div class="titles">
          <strong>{{ 'tutor.title' | t }}</strong>
          <span class="small muted">{{ 'tutor.subtitle' | t }}</span>
        </div>
        <button
          type="button"
          class="close"
          [attr.aria-label]="'notif.perm.close' | t"
          (click)="tutor.toggle()"
        >
          ×
        </button>
      </header>
      <div #log class="log" role="log" aria-live="polite">
        @for (message of tutor.messages(); track $index) {
          <div
            class="msg"
            [class.user]="message.role === 'user'"
            [class.assistant]="message.role === 'assistant'"
            [class.offline]="message.offline"
          >
            <span dir="auto" data-testid="tutor-text">{{ message.content }}</span>
            @if (message.pending) {
              <span class="cursor" aria-hidden="true"></span>
            }
          </div>
        } @empty {
          <p class="empty muted">{{ 'tutor.empty' | t }}</p>
        }
      </div>
      <form (submit)="submit($event)">
        <lmt-text-field
          fieldId="tutor-question"
          name="question"
          autocomplete="off"
          ariaLabel="tutor.placeholder"
          placeholder="tutor.placeholder"
          [disabled]="tutor.busy()"
          [(value)]="draft"
        />
        <button type="submit" class="btn btn-primary" [disabled]="!canSend()">
          {{ 'tutor.send' | t }}
        </button>
      </form>
    </aside>
  `,
})
export class TutorPanelComponent {
  protected readonly tutor = inject(TutorService);

  protected readonly draft = signal('');
  protected readonly canSend = computed(() => !this.tutor.busy() && this.draft().trim() !== '');

  private readonly log = viewChild.required<ElementRef<HTMLElement>>('log');

  constructor() {
    // Follows the conversation to its newest text after every change.
    afterRenderEffect(() => {
      this.tutor.messages();
      const log = this.log().nativeElement;
      log.scrollTop = log.scrollHeight;
    });
  }

  protected submit(event: Event): void {
    event.preventDefault();
    if (!this.canSend()) return;
    const text = this.draft().trim();
    this.draft.set('');
    void this.tutor.send(text);
  }
}
