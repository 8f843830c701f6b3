import {
  ChangeDetectionStrategy,
  Component,
  ElementRef,
  computed,
  effect,
  inject,
  signal,
  untracked,
  viewChild,
} from '@angular/core';
import { RouterLink, RouterOutlet } from '@angular/router';

import { AuthService } from '../auth.service';
import { AvailableRoutes } from '../routing/available-routes';
import { LanguagePickerComponent } from '../language-picker';
import { TranslatePipe } from '../t.pipe';
import { currentUrl } from './current-url';
import { NavIconComponent } from './nav-icon';
import {
  availableGroups,
  coversUrl,
  initials,
  navGroups,
  nextWorkspace,
  roleWord,
} from './shell-rules';
import { USER_AVATAR } from './user-avatar';

/**
 * The frame of publishers, teachers, parents and coaches: a dark sidebar
 * beside the page. On narrow windows a top bar's menu button opens the same
 * sidebar as a drawer, which keeps focus inside until it closes.
 */
@Component({
  selector: 'lmt-shell',
  imports: [RouterOutlet, RouterLink, LanguagePickerComponent, NavIconComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './shell.component.css',
  host: { '(keydown)': 'onDrawerKey($event)' },
  template: `
    <header class="topbar" [attr.inert]="menuOpen() ? '' : null">
      <button
        #menuButton
        type="button"
        class="menu-button"
        data-testid="shell-menu-button"
        aria-controls="shell-drawer"
        [attr.aria-expanded]="menuOpen()"
        [attr.aria-label]="'shell.menu' | t"
        (click)="openMenu()"
      >
        <svg viewBox="0 0 24 24" width="22" height="22" aria-hidden="true">
          <path d="M4 7h16M4 12h16M4 17h16" stroke="currentColor" stroke-width="2" fill="none" />
        </svg>
      </button>
      <p class="word">
        Quillara <em>{{ word() }}</em>
      </p>
    </header>
    @if (menuOpen()) {
      <div class="backdrop" aria-hidden="true" (click)="closeMenu()"></div>
    }
    <aside
      #drawer
      id="shell-drawer"
      class="side"
      data-testid="shell-sidebar"
      [class.open]="menuOpen()"
      [attr.role]="menuOpen() ? 'dialog' : null"
      [attr.aria-modal]="menuOpen() ? 'true' : null"
      [attr.aria-label]="menuOpen() ? ('shell.menu' | t) : null"
    >
      @if (menuOpen()) {
        <button
          type="button"
          class="close-menu"
          data-testid="shell-menu-close"
          [attr.aria-label]="'shell.closeMenu' | t"
          (click)="closeMenu()"
        >
          <span aria-hidden="true">×</span>
        </button>
      }
      <div class="head">
        <p class="word">
          Quillara <em>{{ word() }}</em>
        </p>
        <p class="role">{{ 'role.' + (role() ?? '') | t }}</p>
      </div>
      <button
        type="button"
        class="chip"
        data-testid="workspace-chip"
        [title]="'shell.workspace' | t"
        (click)="cycleWorkspace()"
      >
        <span class="dot" [style.background]="tenant()?.brandColor || null"></span>
        <span class="chip-text">
          <span class="chip-name">{{ workspaceName() }}</span>
          @if (tenant(); as t) {
            <small>{{ t.plan }} · {{ t.dataRegion }}</small>
          }
        </span>
      </button>
      <nav>
        @for (group of groups(); track group.key) {
          <p class="group">{{ group.labelKey | t }}</p>
          <ul role="list">
            @for (entry of group.items; track entry.href) {
              <li>
                <a
                  [routerLink]="entry.href"
                  [class.active]="covers(entry.href)"
                  [attr.aria-current]="covers(entry.href) ? 'page' : null"
                >
                  <lmt-nav-icon [name]="entry.icon" />
                  <span>{{ entry.labelKey | t }}</span>
                </a>
              </li>
            }
          </ul>
        }
      </nav>
      <div class="tools">
        <lmt-language-picker [above]="true" />
        <button type="button" class="btn btn-sm logout" (click)="logout()">
          {{ 'action.logout' | t }}
        </button>
      </div>
      <footer class="me">
        <span class="avatar" [style.background]="avatar()?.bg || null" aria-hidden="true">
          {{ avatar()?.emoji || userInitials() }}
        </span>
        <span class="who">
          <strong>{{ user()?.displayName }}</strong>
          <small>{{ user()?.email }}</small>
        </span>
      </footer>
    </aside>
    <main class="page-area" [attr.inert]="menuOpen() ? '' : null">
      <div class="content"><router-outlet /></div>
    </main>
  `,
})
export default class ShellComponent {
  private readonly auth = inject(AuthService);
  private readonly url = currentUrl();
  private readonly routes = inject(AvailableRoutes);

  private readonly menuButton = viewChild.required<ElementRef<HTMLButtonElement>>('menuButton');
  private readonly drawer = viewChild.required<ElementRef<HTMLElement>>('drawer');

  protected readonly menuOpen = signal(false);
  protected readonly avatar = inject(USER_AVATAR);
  protected readonly user = this.auth.user;
  protected readonly role = this.auth.activeRole;
  protected readonly tenant = this.auth.activeTenant;
  protected readonly word = computed(() => roleWord(this.role()));
  protected readonly groups = computed(() =>
    availableGroups(navGroups(this.role()), (href) => this.routes.has(href)),
  );
  protected readonly userInitials = computed(() => initials(this.user()?.displayName ?? ''));
  protected readonly workspaceName = computed(() => {
    const tenant = this.tenant();
    if (tenant?.name) return tenant.name;
    const activeId = this.auth.session()?.activeTenantId;
    const membership = this.user()?.memberships.find((m) => m.tenantId === activeId);
    return membership?.tenantName || '—';
  });

  constructor() {
    // Following a link in the drawer closes it.
    effect(() => {
      this.url();
      untracked(() => {
        if (this.menuOpen()) this.closeMenu();
      });
    });
  }

  protected openMenu(): void {
    this.menuOpen.set(true);
    setTimeout(() => this.focusables()[0]?.focus());
  }

  protected closeMenu(): void {
    this.menuOpen.set(false);
    setTimeout(() => this.menuButton().nativeElement.focus());
  }

  /** Escape closes the open drawer; Tab wraps around inside it. */
  protected onDrawerKey(event: KeyboardEvent): void {
    if (!this.menuOpen()) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      this.closeMenu();
      return;
    }
    if (event.key !== 'Tab') return;
    const items = this.focusables();
    if (!items.length) return;
    const first = items[0];
    const last = items[items.length - 1];
    const active = this.drawer().nativeElement.ownerDocument.activeElement;
    if (event.shiftKey && active === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && active === last) {
      event.preventDefault();
      first.focus();
    }
  }

  private focusables(): HTMLElement[] {
    return [
      ...this.drawer().nativeElement.querySelectorAll<HTMLElement>(
        'a[href], button:not([disabled]), [tabindex]:not([tabindex="-1"])',
      ),
    ].filter((el) => el.offsetParent !== null || el.getClientRects().length > 0);
  }

  protected covers(href: string): boolean {
    return coversUrl(href, this.url());
  }

  protected cycleWorkspace(): void {
    const session = this.auth.session();
    const next = session && nextWorkspace(session.user.memberships, session.activeTenantId);
    if (next) this.auth.switchTenant(next);
  }

  protected logout(): void {
    this.auth.logout('user');
  }
}
