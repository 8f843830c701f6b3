import {
  ChangeDetectionStrategy,
  Component,
  ElementRef,
  computed,
  effect,
  inject,
  input,
  signal,
  untracked,
  viewChild,
} from '@angular/core';

import { AuthService } from '../core/auth.service';
import { FIXED_ENGLISH, dateStyle, formatTime } from '../core/dates';
import { CLOCK, TIMERS } from '../core/browser-globals';
import { poller } from '../core/poller';
import { SHARED_RULES } from '../core/shared-rules';
import { TranslatePipe } from '../core/t.pipe';
import { LoadingLineComponent } from '../core/ui/loading-line';
import { pageLoad } from '../core/ui/page-load';
import { Contact, Conversation, Message, MessagingApi } from './messaging-api';
import {
  LIST_POLL_MS,
  THREAD_POLL_MS,
  afterSend,
  conversationName,
  draftText,
  filterContacts,
  markRead,
  mergeMessages,
  pollAfter,
  reloadedList,
} from './messaging-rules';
import { ErrorLineComponent } from '../core/forms/error-line';
import { TextFieldComponent } from '../core/forms/text-field';
import { TextareaFieldComponent } from '../core/forms/textarea-field';

/** Dates here stay English whatever the interface language, in the short style. */
function formatWith(withTime: boolean, iso: string | null): string {
  return iso ? formatTime(iso, FIXED_ENGLISH, dateStyle('short', withTime)).replace('—', '') : '';
}

/**
 * Conversations with the people the user is connected with. Without a push
 * channel the page polls, and only while the window is visible: the open
 * conversation for what came after its last message, the list for new
 * conversations and unread counts.
 */
@Component({
  selector: 'lmt-messaging',
  imports: [
    TextFieldComponent,
    TextareaFieldComponent,
    ErrorLineComponent,
    TranslatePipe,
    LoadingLineComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './messaging.page.css',
  templateUrl: './messaging.page.html',
})
export default class MessagingPage {
  private readonly api = inject(MessagingApi);
  private readonly auth = inject(AuthService);
  private readonly now = inject(CLOCK);
  private readonly timers = inject(TIMERS);
  private readonly stream = viewChild<ElementRef<HTMLElement>>('stream');

  /** A conversation to open once the list has loaded (`?c=`). */
  readonly c = input<string>();

  protected readonly online = this.auth.backendBacked;
  /** The longest message the server takes, from the rules both sides share. */
  protected readonly bodyMax = SHARED_RULES.messages.body_max;
  protected readonly me = computed(() => this.auth.user()?.id ?? '');

  protected readonly active = signal<Conversation | null>(null);
  /** The conversations; the poller refreshes them behind the page. */
  private readonly list = pageLoad<Conversation[]>([], async () =>
    this.online() ? reloadedList(await this.api.conversations(), this.active()?.id ?? null) : [],
  );
  protected readonly loading = this.list.loading;
  protected readonly conversations = this.list.value;
  /** Only an empty list shows that it could not be loaded. */
  protected readonly listFailed = computed(
    () => this.list.failed() && this.conversations().length === 0,
  );
  /** The open conversation's messages; new ones are merged in as they come. */
  private readonly thread = pageLoad<Message[], string>([], {
    params: () => this.active()?.id ?? '',
    fetch: (id) => (id ? this.loadThread(id) : Promise.resolve([])),
  });
  protected readonly messages = computed(() =>
    this.thread.status() === 'ready' ? this.thread.value() : [],
  );
  protected readonly threadLoading = this.thread.loading;
  protected readonly sending = signal(false);
  protected readonly busy = signal(false);
  protected readonly picking = signal(false);
  protected readonly contactsLoading = signal(false);
  protected readonly draft = signal('');
  protected readonly error = signal('');
  protected readonly startError = signal('');
  protected readonly contactQuery = signal('');
  protected readonly contacts = signal<Contact[]>([]);
  protected readonly shownContacts = computed(() =>
    filterContacts(this.contacts(), this.contactQuery()),
  );
  protected readonly canSend = computed(
    () => this.active() !== null && draftText(this.draft()) !== '' && !this.sending(),
  );

  private readonly listPoller = poller(LIST_POLL_MS, () => void this.list.refresh(), {
    pauseWhileHidden: true,
  });
  private readonly threadPoller = poller(THREAD_POLL_MS, () => void this.poll(), {
    pauseWhileHidden: true,
  });

  protected readonly name = conversationName;

  /** Whether the conversation of the address (`?c=`) was looked for in the first list. */
  private wantedLooked = false;

  constructor() {
    // Once the first list is in (or failed): poll it, and open the conversation asked for.
    effect(() => {
      if (!this.online() || this.list.loading()) return;
      untracked(() => {
        this.listPoller.start();
        if (this.wantedLooked) return;
        this.wantedLooked = true;
        const wanted = this.c();
        const found = wanted ? this.conversations().find((c) => c.id === wanted) : undefined;
        if (found) this.open(found);
      });
    });
  }

  /** A conversation's messages; read, and polled for more, while it is the open one. */
  private async loadThread(id: string): Promise<Message[]> {
    const open = () => this.active()?.id === id;
    try {
      const loaded = await this.api.messages(id);
      if (open()) this.conversations.update((list) => markRead(list, id));
      return loaded;
    } catch (error) {
      if (open()) this.error.set('messages.loadFailed');
      throw error;
    } finally {
      if (open()) {
        this.scrollDown();
        this.threadPoller.start();
      }
    }
  }

  protected open(conversation: Conversation): void {
    this.threadPoller.stop();
    const again = this.active()?.id === conversation.id;
    this.active.set(conversation);
    this.error.set('');
    this.draft.set('');
    // The open conversation chosen again loads again; another one loads as the choice changes.
    if (again) void this.thread.reload();
  }

  protected close(): void {
    this.threadPoller.stop();
    this.active.set(null);
  }

  private async poll(): Promise<void> {
    const open = this.active();
    if (!open || this.threadLoading()) return;
    try {
      const fresh = await this.api.messages(open.id, pollAfter(this.messages()));
      if (this.active()?.id !== open.id || fresh.length === 0) return;
      this.thread.value.update((shown) => mergeMessages(shown, fresh));
      this.conversations.update((list) => markRead(list, open.id));
      this.scrollDown();
    } catch {
      // The next poll tries again.
    }
  }

  protected onKey(event: KeyboardEvent): void {
    if (event.key === 'Enter' && !event.shiftKey && !event.isComposing) {
      event.preventDefault();
      void this.send();
    }
  }

  protected async send(): Promise<void> {
    const open = this.active();
    const body = draftText(this.draft());
    if (!open || !body || this.sending()) return;
    this.sending.set(true);
    this.error.set('');
    try {
      const sent = await this.api.send(open.id, body);
      if (this.active()?.id === open.id) {
        this.thread.value.update((shown) => mergeMessages(shown, [sent]));
        this.draft.set('');
      }
      this.conversations.update((list) => afterSend(list, open.id, body, sent.sentAt));
      this.scrollDown();
    } catch {
      this.error.set('messages.sendFailed');
    } finally {
      this.sending.set(false);
    }
  }

  protected async togglePicker(): Promise<void> {
    const opening = !this.picking();
    this.picking.set(opening);
    this.contactQuery.set('');
    this.startError.set('');
    if (opening && this.contacts().length === 0) {
      this.contactsLoading.set(true);
      this.contacts.set(await this.api.contacts().catch(() => []));
      this.contactsLoading.set(false);
    }
  }

  protected async startWith(contact: Contact): Promise<void> {
    if (this.busy()) return;
    this.busy.set(true);
    this.startError.set('');
    try {
      const id = await this.api.create([contact.id]);
      await this.list.refresh();
      const listed = this.conversations().find((c) => c.id === id);
      const conversation: Conversation = listed ?? {
        id,
        kind: 'direct',
        title: null,
        createdBy: this.me(),
        createdAt: new Date(this.now()).toISOString(),
        lastMessageAt: null,
        unreadCount: 0,
        lastBody: null,
        members: [{ id: contact.id, name: contact.displayName }],
      };
      this.picking.set(false);
      this.open(conversation);
    } catch {
      this.startError.set('messages.startFailed');
    } finally {
      this.busy.set(false);
    }
  }

  protected listDate(c: Conversation): string {
    return formatWith(false, c.lastMessageAt ?? c.createdAt);
  }

  protected messageTime(m: Message): string {
    return formatWith(true, m.sentAt);
  }

  private scrollDown(): void {
    this.timers.setTimeout(() => {
      const el = this.stream()?.nativeElement;
      if (el) el.scrollTop = el.scrollHeight;
    }, 0);
  }
}
