import {
  ChangeDetectionStrategy,
  Component,
  ElementRef,
  computed,
  effect,
  inject,
  signal,
  viewChild,
} from '@angular/core';
import { Router } from '@angular/router';

import { AuthService } from '../auth.service';
import { CLOCK } from '../browser-globals';
import { AvailableRoutes } from '../routing/available-routes';
import { TranslatePipe } from '../t.pipe';
import { chordTable, isTypingTarget, shortcutFor } from './shortcut-rules';

/** The keyboard layer: `g` chords, `/` for search, `?` for this help dialog. */
@Component({
  selector: 'lmt-shortcuts-modal',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { '(document:keydown)': 'onKey($event)' },
  styles: `
    dialog {
      width: min(440px, calc(100vw - 32px));
      padding: var(--space-5);
      border: 1px solid var(--rule-soft);
      border-radius: var(--r-lg);
      background: var(--card);
      color: var(--ink);
      box-shadow: var(--shadow-2);
    }
    dialog::backdrop {
      background: rgb(17 17 19 / 45%);
    }
    header {
      display: flex;
      align-items: center;
      justify-content: space-between;
    }
    h2 {
      margin: 0;
      font-size: var(--fs-xl);
    }
    h3 {
      margin: var(--space-4) 0 var(--space-2);
      color: var(--mute);
      font-family: var(--font-body);
      font-size: var(--fs-xs);
      letter-spacing: 0.08em;
      text-transform: uppercase;
    }
    .close {
      border: 0;
      background: none;
      color: var(--mute);
      font-size: 1.3rem;
      cursor: pointer;
    }
    dl {
      display: grid;
      grid-template-columns: auto 1fr;
      gap: var(--space-2) var(--space-4);
      margin: 0;
    }
    dt {
      white-space: nowrap;
    }
    dd {
      margin: 0;
    }
    kbd {
      display: inline-block;
      min-width: 1.6em;
      padding: 1px 6px;
      border: 1px solid var(--rule-soft);
      border-radius: var(--r-sm);
      background: var(--paper-2);
      font-size: var(--fs-sm);
      text-align: center;
    }
    .then {
      margin-inline: 4px;
      color: var(--mute);
      font-size: var(--fs-xs);
    }
    .hint {
      margin: var(--space-4) 0 0;
      color: var(--mute);
      font-size: var(--fs-sm);
    }
  `,
  template: `
    <dialog
      #dialog
      aria-labelledby="shortcuts-title"
      tabindex="-1"
      (close)="open.set(false)"
      (click)="closeOnBackdrop($event)"
      (keydown.escape)="open.set(false)"
    >
      <header>
        <h2 id="shortcuts-title">{{ 'shortcuts.title' | t }}</h2>
        <button
          type="button"
          class="close"
          [attr.aria-label]="'shortcuts.closeBtn' | t"
          (click)="open.set(false)"
        >
          ×
        </button>
      </header>
      @if (chords().length > 0 || searchPath()) {
        <h3>{{ 'shortcuts.navigation' | t }}</h3>
        <dl>
          @for (chord of chords(); track chord.key) {
            <dt>
              <kbd>G</kbd><span class="then">{{ 'shortcuts.then' | t }}</span
              ><kbd>{{ chord.key.toUpperCase() }}</kbd>
            </dt>
            <dd>{{ chord.labelKey | t }}</dd>
          }
          @if (searchPath()) {
            <dt><kbd>/</kbd></dt>
            <dd>{{ 'action.search' | t }}</dd>
          }
        </dl>
      }
      <h3>{{ 'shortcuts.general' | t }}</h3>
      <dl>
        <dt><kbd>?</kbd></dt>
        <dd>{{ 'shortcuts.toggle' | t }}</dd>
        <dt><kbd>Esc</kbd></dt>
        <dd>{{ 'shortcuts.close' | t }}</dd>
      </dl>
      <p class="hint">{{ 'shortcuts.typingHint' | t }}</p>
    </dialog>
  `,
})
export class ShortcutsModalComponent {
  private readonly auth = inject(AuthService);
  private readonly router = inject(Router);
  private readonly now = inject(CLOCK);
  private readonly routes = inject(AvailableRoutes);
  private readonly dialog = viewChild.required<ElementRef<HTMLDialogElement>>('dialog');

  protected readonly open = signal(false);
  private armedUntil = 0;

  private readonly signedIn = computed(() => this.auth.isAuthenticated());
  // A chord or search key whose page does not exist yet is neither offered nor bound.
  protected readonly chords = computed(() =>
    this.signedIn()
      ? chordTable(this.auth.activeRole(), this.auth.defaultPath()).filter((chord) =>
          this.routes.has(chord.path),
        )
      : [],
  );
  protected readonly searchPath = computed(() => {
    const path = this.signedIn() ? this.auth.searchPath() : null;
    return path !== null && this.routes.has(path) ? path : null;
  });

  constructor() {
    effect(() => {
      const element = this.dialog().nativeElement;
      if (this.open() && !element.open) element.showModal?.();
      if (!this.open() && element.open) element.close();
    });
  }

  protected onKey(event: KeyboardEvent): void {
    const outcome = shortcutFor(
      {
        key: event.key,
        ctrlKey: event.ctrlKey,
        altKey: event.altKey,
        metaKey: event.metaKey,
        typing: isTypingTarget(event.target),
      },
      {
        signedIn: this.signedIn(),
        chords: this.chords(),
        searchPath: this.searchPath(),
        helpOpen: this.open(),
        armedUntil: this.armedUntil,
        now: this.now(),
      },
    );
    this.armedUntil = outcome.armedUntil;
    if (outcome.consumed) event.preventDefault();
    const action = outcome.action;
    switch (action.kind) {
      case 'toggleHelp':
        this.open.update((open) => !open);
        break;
      case 'closeHelp':
        this.open.set(false);
        break;
      case 'navigate':
        this.open.set(false);
        void this.router.navigateByUrl(action.path);
        break;
    }
  }

  /** A click on the backdrop lands on the dialog element itself, outside its box. */
  protected closeOnBackdrop(event: MouseEvent): void {
    const element = this.dialog().nativeElement;
    if (event.target !== element) return;
    const box = element.getBoundingClientRect();
    const inside =
      event.clientX >= box.left &&
      event.clientX <= box.right &&
      event.clientY >= box.top &&
      event.clientY <= box.bottom;
    if (!inside) this.open.set(false);
  }
}
