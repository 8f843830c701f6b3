import {
  ChangeDetectionStrategy,
  Component,
  ElementRef,
  computed,
  inject,
  input,
  signal,
} from '@angular/core';

import { I18nService } from './i18n.service';
import { findLanguage } from './languages';
import { TranslatePipe } from './t.pipe';

/** The globe button that switches the client's language at any time. */
@Component({
  selector: 'lmt-language-picker',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { '(document:click)': 'closeOnOutsideClick($event)' },
  template: `
    <button
      type="button"
      class="globe"
      aria-haspopup="menu"
      [attr.aria-expanded]="open()"
      [attr.aria-label]="('settings.language' | t) + ': ' + currentName()"
      (click)="toggle($event)"
    >
      <svg viewBox="0 0 24 24" width="16" height="16" aria-hidden="true">
        <circle cx="12" cy="12" r="9" />
        <path
          d="M3 12h18M12 3c2.5 2.6 3.8 5.6 3.8 9s-1.3 6.4-3.8 9c-2.5-2.6-3.8-5.6-3.8-9S9.5 5.6 12 3z"
        />
      </svg>
      <span class="current-name">{{ currentName() }}</span>
    </button>
    @if (open()) {
      <ul class="menu" role="menu" [class.above]="above()">
        @for (language of i18n.supported; track language.code) {
          <li role="none">
            <button
              type="button"
              role="menuitemradio"
              [class.current]="language.code === i18n.lang()"
              [attr.aria-checked]="language.code === i18n.lang()"
              [attr.lang]="language.code"
              (click)="choose(language.code)"
            >
              <span>{{ language.nativeName }}</span>
              <span class="code">{{ language.code.toUpperCase() }}</span>
            </button>
          </li>
        }
      </ul>
    }
  `,
  styles: `
    :host {
      position: relative;
      display: inline-block;
    }
    .globe {
      display: inline-flex;
      align-items: center;
      gap: 6px;
      padding: 6px 12px;
      border: 1px solid var(--rule-soft);
      border-radius: 999px;
      background: var(--card);
      color: var(--ink);
      font: inherit;
      font-size: 0.875rem;
      cursor: pointer;
    }
    svg {
      fill: none;
      stroke: currentColor;
      stroke-width: 1.6;
    }
    .menu {
      position: absolute;
      inset-inline-end: 0;
      top: calc(100% + 6px);
      z-index: 50;
      display: grid;
      grid-template-columns: 1fr 1fr;
      gap: 2px;
      min-width: 300px;
      max-height: 420px;
      overflow-y: auto;
      margin: 0;
      padding: 6px;
      list-style: none;
      background: var(--card);
      border: 1px solid var(--rule-soft);
      border-radius: var(--r-lg);
      box-shadow: var(--shadow-2);
    }
    .menu.above {
      top: auto;
      bottom: calc(100% + 6px);
      inset-inline: 0 auto;
    }
    .menu button {
      display: flex;
      justify-content: space-between;
      gap: 8px;
      width: 100%;
      padding: 6px 10px;
      border: 0;
      border-radius: var(--r-sm);
      background: none;
      color: var(--ink);
      font: inherit;
      font-size: 0.875rem;
      text-align: start;
      white-space: nowrap;
      cursor: pointer;
    }
    .menu button:hover {
      background: var(--margin);
    }
    .menu button.current {
      background: var(--accent);
      color: var(--paper);
    }
    .code {
      font-family: var(--font-mono);
      font-size: 0.75rem;
      opacity: 0.7;
    }
    @media (max-width: 520px) {
      .menu {
        grid-template-columns: 1fr;
      }
      /* The globe alone; its label still names the language. */
      .current-name {
        display: none;
      }
    }
  `,
})
export class LanguagePickerComponent {
  /** Opens the menu upwards from the start edge (for pickers at the bottom of a column). */
  readonly above = input(false);

  protected readonly i18n = inject(I18nService);
  private readonly host: ElementRef<HTMLElement> = inject(ElementRef);

  protected readonly open = signal(false);
  protected readonly currentName = computed(() => {
    const code = this.i18n.lang();
    return findLanguage(code)?.nativeName ?? code.toUpperCase();
  });

  protected toggle(event: Event): void {
    event.stopPropagation();
    this.open.update((open) => !open);
  }

  protected async choose(code: string): Promise<void> {
    await this.i18n.setLang(code);
    this.open.set(false);
  }

  protected closeOnOutsideClick(event: Event): void {
    if (!(event.target instanceof Node) || !this.host.nativeElement.contains(event.target)) {
      this.open.set(false);
    }
  }
}
