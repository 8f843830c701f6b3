import { Injectable, inject, signal } from '@angular/core';

import { ApiClient } from '../../core/api-client';
import { FETCH, WINDOW } from '../../core/browser-globals';
import { I18nService } from '../../core/i18n.service';
import { findLanguage } from '../../core/languages';
import { apiUrl, clientHeaders, runtimeKind } from '../../core/runtime';
import { Quiz } from './book';
import {
  ChatMessage,
  TutorStreamParser,
  answerOf,
  replyText,
  chatHistory,
  explainFallback,
  explainPrompt,
  systemPrompt,
} from './tutor-rules';

/** Longest stem quoted in the conversation instead of a whole explain prompt. */
const LABEL_STEM_LENGTH = 80;

/**
 * The client's one tutor conversation. Replies stream in from the backend's
 * AI chat; when the AI fails in any way the conversation shows the book's own
 * explanation with a note that the tutor is offline.
 */
@Injectable({ providedIn: 'root' })
export class TutorService {
  private readonly api = inject(ApiClient);
  private readonly i18n = inject(I18nService);
  private readonly win = inject(WINDOW);
  private readonly fetchFn = inject(FETCH);

  private readonly openState = signal(false);
  private readonly busyState = signal(false);
  private readonly messageList = signal<readonly ChatMessage[]>([]);
  private readonly contextState = signal('');
  private readonly fallbackState = signal('');

  readonly open = this.openState.asReadonly();
  readonly busy = this.busyState.asReadonly();
  readonly messages = this.messageList.asReadonly();
  /** A description of the material on screen. */
  readonly context = this.contextState.asReadonly();
  /** What the conversation shows if the AI fails. */
  readonly fallback = this.fallbackState.asReadonly();

  setContext(text: string, reset = false): void {
    this.contextState.set(text);
    if (reset) this.messageList.set([]);
  }

  toggle(): void {
    this.openState.update((open) => !open);
  }

  /** Opens the panel and asks the AI to explain a question (nothing is sent while busy). */
  explain(quiz: Quiz, chosenIndex: number | null | undefined): Promise<void> {
    this.openState.set(true);
    if (this.busyState()) return Promise.resolve();
    this.fallbackState.set(explainFallback(quiz, chosenIndex));
    const label = this.i18n.t('tutor.explainLabel', {
      q: quiz.stem.slice(0, LABEL_STEM_LENGTH),
    });
    return this.send(explainPrompt(quiz, chosenIndex), label);
  }

  /** Sends one user turn; `label` is shown (and remembered) instead of the text. */
  async send(text: string, label?: string): Promise<void> {
    if (this.busyState() || text.trim() === '') return;
    const history = chatHistory(this.messageList());
    this.messageList.update((messages) => [
      ...messages,
      { role: 'user', content: label ?? text },
      { role: 'assistant', content: '', pending: true },
    ]);
    this.busyState.set(true);
    try {
      const answer = await this.stream([...history, { role: 'user', content: text }]);
      this.replaceLast(answer ? { role: 'assistant', content: answer } : this.offlineMessage());
    } finally {
      this.fallbackState.set('');
      this.busyState.set(false);
    }
  }

  /** Posts the conversation and reads the reply; null when the AI failed. */
  private async stream(turns: { role: string; content: string }[]): Promise<string | null> {
    const kind = runtimeKind(this.win);
    const language = findLanguage(this.i18n.lang())?.name ?? 'English';
    const headers: Record<string, string> = {
      'Content-Type': 'application/json',
      ...clientHeaders(kind),
    };
    const token = this.api.token();
    if (token) headers['Authorization'] = `Bearer ${token}`;
    try {
      const response = await this.fetchFn(apiUrl('/ai/chat/stream', kind), {
        method: 'POST',
        headers,
        body: JSON.stringify({
          agent: 'tutor',
          max_tokens: 500,
          messages: [
            { role: 'system', content: systemPrompt(language, this.contextState()) },
            ...turns,
          ],
        }),
      });
      if (!response.ok || !response.body) return null;
      const reader = response.body.getReader();
      const parser = new TutorStreamParser();
      let answer = '';
      // A fixed reply comes translated; its English words that follow are left unread.
      let translated: string | null = null;
      for (;;) {
        const { done, value } = await reader.read();
        const events = done ? parser.end() : parser.push(value);
        for (const event of events) {
          if (event.kind === 'reply')
            translated = replyText(event.parts, (k, p) => this.i18n.t(k, p));
        }
        const next = answerOf(events, answer);
        if (next === null) {
          reader.cancel().catch(() => undefined);
          return null;
        }
        if (next !== answer) {
          answer = next;
          this.replaceLast({ role: 'assistant', content: translated ?? answer, pending: true });
        }
        if (done) return translated ?? answer;
      }
    } catch {
      return null;
    }
  }

  /** The book's explanation, when there is one, with a note that points up to it. */
  private offlineMessage(): ChatMessage {
    const fallback = this.fallbackState();
    return {
      role: 'assistant',
      content: fallback
        ? `${fallback}\n\n${this.i18n.t('tutor.offline')}`
        : this.i18n.t('tutor.unavailable'),
      offline: true,
    };
  }

  private replaceLast(message: ChatMessage): void {
    this.messageList.update((messages) => [...messages.slice(0, -1), message]);
  }
}
