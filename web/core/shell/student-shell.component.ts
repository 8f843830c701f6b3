import { ChangeDetectionStrategy, Component, ElementRef, inject, signal } from '@angular/core';
import { RouterLink, RouterLinkActive, RouterOutlet } from '@angular/router';

import { AuthService } from '../auth.service';
import { AvailableRoutes, RouteAvailablePipe } from '../routing/available-routes';
import { LanguagePickerComponent } from '../language-picker';
import { TranslatePipe } from '../t.pipe';
import { DarkToggleComponent } from './dark-toggle';
import { NavIconComponent } from './nav-icon';
import { initials } from './shell-rules';
import { USER_AVATAR } from './user-avatar';

interface Link {
  href: string;
  labelKey: string;
}

const PRIMARY: readonly Link[] = [
  { href: '/study/progress', labelKey: 'nav.progress' },
  { href: '/study/assignments', labelKey: 'nav.assignments' },
  { href: '/study/messages', labelKey: 'nav.messages' },
];

/** Shown inline from 1600 px on, otherwise inside the "More" menu. */
const SECONDARY: readonly Link[] = [
  { href: '/study/calendar', labelKey: 'nav.calendar' },
  { href: '/study/live-quiz', labelKey: 'nav.liveQuiz' },
  { href: '/study/notes', labelKey: 'nav.notes' },
  { href: '/study/bookmarks', labelKey: 'nav.bookmarks' },
  { href: '/study/badges', labelKey: 'nav.badges' },
  { href: '/study/profile', labelKey: 'nav.profile' },
  { href: '/study/settings', labelKey: 'nav.settings' },
];

const TABS: readonly (Link & { icon: string; exact: boolean })[] = [
  { href: '/study', labelKey: 'nav.lobby', icon: 'home', exact: true },
  { href: '/study/progress', labelKey: 'nav.progress', icon: 'chart', exact: false },
  { href: '/study/assignments', labelKey: 'shell.tabHomework', icon: 'audit', exact: false },
  { href: '/study/search', labelKey: 'action.search', icon: 'search', exact: false },
  { href: '/study/settings', labelKey: 'nav.settings', icon: 'settings', exact: false },
];

/** The learners' frame: a slim top bar, and a tab bar at the bottom on narrow windows. */
@Component({
  selector: 'lmt-student-shell',
  imports: [
    RouterOutlet,
    RouterLink,
    RouterLinkActive,
    LanguagePickerComponent,
    DarkToggleComponent,
    NavIconComponent,
    RouteAvailablePipe,
    TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './student-shell.component.css',
  host: { '(document:click)': 'closeMoreOutside($event)' },
  template: `
    <header class="bar" data-testid="student-bar">
      <a class="word" routerLink="/study">Quillara <em>study</em></a>
      <nav class="links" aria-label="Quillara">
        <a
          routerLink="/study"
          routerLinkActive="active"
          [routerLinkActiveOptions]="{ exact: true }"
          >{{ 'nav.lobby' | t }}</a
        >
        @for (link of primary; track link.href) {
          <a [routerLink]="link.href" routerLinkActive="active">{{ link.labelKey | t }}</a>
        }
        @for (link of secondary; track link.href) {
          <a class="wide-only" [routerLink]="link.href" routerLinkActive="active">{{
            link.labelKey | t
          }}</a>
        }
        <div class="more" data-testid="more-menu">
          <button
            type="button"
            class="more-btn"
            aria-haspopup="menu"
            [attr.aria-expanded]="moreOpen()"
            (click)="moreOpen.set(!moreOpen())"
          >
            {{ 'nav.more' | t }} ▾
          </button>
          @if (moreOpen()) {
            <div
              class="menu"
              role="menu"
              tabindex="-1"
              (click)="moreOpen.set(false)"
              (keydown.escape)="moreOpen.set(false)"
            >
              @for (link of secondary; track link.href) {
                <a role="menuitem" [routerLink]="link.href" routerLinkActive="active">{{
                  link.labelKey | t
                }}</a>
              }
            </div>
          }
        </div>
      </nav>
      <span class="gap"></span>
      @if ('/study/search' | routeAvailable) {
        <a
          class="icon-link"
          routerLink="/study/search"
          [title]="'action.search' | t"
          [attr.aria-label]="'action.search' | t"
        >
          <lmt-nav-icon name="search" />
        </a>
      }
      @if ('/study/profile' | routeAvailable) {
        <a class="pill" routerLink="/study/profile" [title]="user()?.displayName ?? ''">
          <span class="chip" [style.background]="avatar()?.bg || null" aria-hidden="true">{{
            avatar()?.emoji || userInitials()
          }}</span>
          <span class="name">{{ user()?.displayName }}</span>
        </a>
      }
      <lmt-dark-toggle />
      <lmt-language-picker />
      <button type="button" class="btn btn-sm logout" (click)="logout()">
        {{ 'action.logout' | t }}
      </button>
    </header>
    <main class="page-area"><router-outlet /></main>
    <nav class="tabs" data-testid="tab-bar">
      @for (tab of tabs; track tab.href) {
        <a
          [routerLink]="tab.href"
          routerLinkActive="active"
          [routerLinkActiveOptions]="{ exact: tab.exact }"
        >
          <lmt-nav-icon [name]="tab.icon" [size]="20" />
          <span>{{ tab.labelKey | t }}</span>
        </a>
      }
    </nav>
  `,
})
export default class StudentShellComponent {
  private readonly auth = inject(AuthService);
  private readonly host: ElementRef<HTMLElement> = inject(ElementRef);
  private readonly routes = inject(AvailableRoutes);

  protected readonly primary = this.routes.only(PRIMARY);
  protected readonly secondary = this.routes.only(SECONDARY);
  protected readonly tabs = this.routes.only(TABS);
  protected readonly avatar = inject(USER_AVATAR);
  protected readonly user = this.auth.user;
  protected readonly moreOpen = signal(false);

  protected userInitials(): string {
    return initials(this.user()?.displayName ?? '');
  }

  protected closeMoreOutside(event: Event): void {
    const more = this.host.nativeElement.querySelector('.more');
    if (!(event.target instanceof Node) || !more?.contains(event.target)) this.moreOpen.set(false);
  }

  protected logout(): void {
    this.auth.logout('user');
  }
}
