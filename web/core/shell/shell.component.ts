import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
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

/** The frame of publishers, teachers, parents and coaches: a dark sidebar beside the page. */
@Component({
  selector: 'lmt-shell',
  imports: [RouterOutlet, RouterLink, LanguagePickerComponent, NavIconComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './shell.component.css',
  template: `
    <aside class="side" data-testid="shell-sidebar">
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
    <main class="page-area">
      <div class="content"><router-outlet /></div>
    </main>
  `,
})
export default class ShellComponent {
  private readonly auth = inject(AuthService);
  private readonly url = currentUrl();
  private readonly routes = inject(AvailableRoutes);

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
