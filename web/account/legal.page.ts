import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { RouterLink } from '@angular/router';

import { I18nService } from '../core/i18n.service';
import { LanguagePickerComponent } from '../core/language-picker';
import { LEGAL_LABELS, OPERATOR, legalDocument, legalLanguage } from './legal-documents';

const LINKS = [
  { href: '/pricing', label: 'Pricing', slug: '' },
  { href: '/legal/privacy', label: 'Privacy', slug: 'privacy' },
  { href: '/legal/terms', label: 'Terms', slug: 'terms' },
  { href: '/legal/cookies', label: 'Cookies', slug: 'cookies' },
  { href: '/legal/imprint', label: 'Imprint', slug: 'imprint' },
] as const;

/** The built-in legal documents, in Turkish, Dutch or (for every other language) English. */
@Component({
  selector: 'lmt-legal',
  imports: [RouterLink, LanguagePickerComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './legal.page.css',
  template: `
    <header class="top">
      <a class="word" routerLink="/login">Quillara<span class="dot">.</span></a>
      <nav>
        @for (link of links; track link.href) {
          <a
            [routerLink]="link.href"
            [class.current]="link.slug === current()"
            [attr.aria-current]="link.slug === current() ? 'page' : null"
            >{{ link.label }}</a
          >
        }
      </nav>
      <lmt-language-picker />
    </header>
    <main>
      @if (doc(); as doc) {
        <article [attr.lang]="language()">
          <p class="eyebrow">{{ current() }} · {{ language() }}</p>
          <h1>{{ doc.title }}</h1>
          <p class="meta">
            {{ labels().updated }} {{ doc.updated }} · {{ operator }} · {{ labels().law }}
          </p>
          @for (section of doc.sections; track section.h) {
            <section>
              <h2>{{ section.h }}</h2>
              @for (paragraph of section.body; track $index) {
                <p [innerHTML]="paragraph"></p>
              }
            </section>
          }
        </article>
      } @else {
        <p class="missing">
          Not found. <a routerLink="/legal/privacy">Privacy <span class="dir-arrow">→</span></a>
        </p>
      }
    </main>
    <footer>
      <p>{{ operator }}</p>
      <p>
        @for (link of links; track link.href; let last = $last) {
          <a [routerLink]="link.href">{{ link.label }}</a>
          @if (!last) {
            ·
          }
        }
      </p>
    </footer>
  `,
})
export default class LegalPage {
  private readonly i18n = inject(I18nService);

  /** The document's slug, bound from the route; the privacy policy when missing. */
  readonly slug = input<string>();

  protected readonly links = LINKS;
  protected readonly operator = OPERATOR;
  protected readonly current = computed(() => this.slug() || 'privacy');
  protected readonly language = computed(() => legalLanguage(this.i18n.lang()));
  protected readonly labels = computed(() => LEGAL_LABELS[this.language()]);
  protected readonly doc = computed(() => legalDocument(this.language(), this.current()));
}
