import {
  ChangeDetectionStrategy,
  Component,
  ElementRef,
  computed,
  inject,
  signal,
} from '@angular/core';

import { AuthService } from '../../core/auth.service';
import { isApiError } from '../../core/backend';
import { WINDOW } from '../../core/browser-globals';
import { SelectFieldComponent, SelectOption } from '../../core/forms/select-field';
import { TextFieldComponent } from '../../core/forms/text-field';
import { TextareaFieldComponent } from '../../core/forms/textarea-field';
import { I18nService } from '../../core/i18n.service';
import { TranslatePipe } from '../../core/t.pipe';
import { LoadingLineComponent } from '../../core/ui/loading-line';
import { pageLoad } from '../../core/ui/page-load';
import { Member, PeopleApi } from './people-api';
import {
  AddResult,
  LineProblem,
  formatLastLogin,
  parsePeopleLines,
  resultsAsText,
  rolesToHandOut,
} from './people-rules';
import { ErrorLineComponent } from '../../core/forms/error-line';

interface ResetBox {
  userId: string;
  name: string;
  password: string;
}

/** The accounts of the active workspace: add many at once, link, reset a password. */
@Component({
  selector: 'lmt-people',
  imports: [
    ErrorLineComponent,
    TextFieldComponent,
    TranslatePipe,
    LoadingLineComponent,
    SelectFieldComponent,
    TextareaFieldComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './people.page.css',
  templateUrl: './people.page.html',
})
export default class PeoplePage {
  private readonly api = inject(PeopleApi);
  private readonly auth = inject(AuthService);
  private readonly i18n = inject(I18nService);
  private readonly win = inject(WINDOW);
  private readonly host: ElementRef<HTMLElement> = inject(ElementRef);

  /** A list that does not load shows as empty. */
  protected readonly members = pageLoad<readonly Member[]>([], () =>
    this.auth.backendBacked() ? this.api.list().catch(() => []) : Promise.resolve([]),
  );
  protected readonly me = computed(() => this.auth.session()?.user.id ?? '');
  protected readonly roles = computed(() => rolesToHandOut(this.auth.activeRole()));
  protected readonly roleOptions = computed<SelectOption[]>(() =>
    this.roles().map((role) => ({ value: role, label: this.i18n.t(`role.${role}`) })),
  );

  protected readonly adding = signal(false);
  protected readonly defaultRole = signal<string>(this.roles()[0]);
  protected readonly pasted = signal('');
  protected readonly busy = signal(false);
  protected readonly error = signal('');
  protected readonly problems = signal<readonly LineProblem[]>([]);
  protected readonly results = signal<readonly AddResult[] | null>(null);
  protected readonly copied = signal(false);
  protected readonly reset = signal<ResetBox | null>(null);
  protected readonly formatLastLogin = formatLastLogin;

  protected toggleAdd(): void {
    const reload = this.adding() && (this.results()?.length ?? 0) > 0;
    this.adding.update((open) => !open);
    this.results.set(null);
    this.error.set('');
    this.problems.set([]);
    this.pasted.set('');
    this.copied.set(false);
    this.defaultRole.set(this.roles()[0]);
    if (reload) void this.members.refresh();
  }

  protected async add(): Promise<void> {
    const { people, problems } = parsePeopleLines(this.pasted(), this.defaultRole());
    this.problems.set(problems);
    this.error.set('');
    if (people.length === 0) return;
    this.busy.set(true);
    try {
      this.results.set(await this.api.add(people));
    } catch (error) {
      this.error.set(
        isApiError(error) && error.message ? error.message : this.i18n.t('people.failed'),
      );
    } finally {
      this.busy.set(false);
    }
  }

  protected async copy(text: string): Promise<void> {
    try {
      await this.win.navigator.clipboard.writeText(text);
      this.copied.set(true);
    } catch {
      // A refused clipboard leaves the button as it was; the text is on screen to copy by hand.
    }
  }

  protected hasInvited(rows: readonly AddResult[]): boolean {
    return rows.some((r) => r.status === 'invited');
  }

  protected hasPasswords(rows: readonly AddResult[]): boolean {
    return rows.some((r) => r.tempPassword !== undefined);
  }

  protected copyList(): void {
    void this.copy(resultsAsText(this.results() ?? []));
  }

  protected async resetPassword(member: Member): Promise<void> {
    if (!this.win.confirm(this.i18n.t('people.resetConfirm', { name: member.displayName }))) {
      return;
    }
    this.busy.set(true);
    try {
      const password = await this.api.resetPassword(member.userId);
      this.copied.set(false);
      this.reset.set({ userId: member.userId, name: member.displayName, password });
      // The new password shows under the row that was clicked, and takes the focus there.
      setTimeout(() =>
        this.host.nativeElement
          .querySelector<HTMLInputElement>('[data-testid=people-reset-password]')
          ?.focus(),
      );
    } catch (error) {
      this.win.alert(
        isApiError(error) && error.message ? error.message : this.i18n.t('people.failed'),
      );
    } finally {
      this.busy.set(false);
    }
  }
}
