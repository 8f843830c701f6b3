import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { ActivatedRoute } from '@angular/router';

import { AuthService } from '../core/auth.service';
import { errorStatus } from '../core/backend';
import { ErrorLineComponent } from '../core/forms/error-line';
import { TextFieldComponent } from '../core/forms/text-field';
import { TranslatePipe } from '../core/t.pipe';
import { LiveQuizApi } from './live-quiz-api';
import {
  MAX_NAME,
  PLAYER_ROOM_KEY,
  WARN_SECONDS,
  codeDigits,
  joinErrorKey,
  optionColour,
  optionLetter,
  rankOf,
  secondsLeft,
} from './live-quiz-rules';
import { liveRoom } from './live-room';

/** A learner joins a teacher's live quiz with its code and plays along. */
@Component({
  selector: 'lmt-live-quiz-join',
  imports: [TextFieldComponent, TranslatePipe, ErrorLineComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './live-quiz.css',
  templateUrl: './live-quiz-join.page.html',
})
export default class LiveQuizJoinPage {
  private readonly api = inject(LiveQuizApi);
  private readonly auth = inject(AuthService);
  private readonly route = inject(ActivatedRoute);

  protected readonly maxName = MAX_NAME;
  protected readonly codeDigits = codeDigits;
  protected readonly warnSeconds = WARN_SECONDS;
  protected readonly letter = optionLetter;
  protected readonly colour = optionColour;
  protected readonly online = this.auth.backendBacked;

  protected readonly pin = signal(codeDigits(this.route.snapshot.queryParamMap.get('code') ?? ''));
  protected readonly name = signal(this.auth.user()?.displayName ?? '');
  protected readonly busy = signal(false);
  protected readonly sending = signal(false);
  protected readonly error = signal('');
  private readonly pending = signal<{ q: number; choice: number } | null>(null);

  protected readonly room = liveRoom({
    storageKey: PLAYER_ROOM_KEY,
    gone: () => this.error.set('liveQuiz.sessionGone'),
    arriving: (next, previous) => {
      if (!previous || previous.currentQ !== next.currentQ || previous.state !== next.state) {
        this.error.set('');
      }
    },
  });
  protected readonly session = this.room.session;

  protected readonly canJoin = computed(
    () => /^\d{6}$/.test(this.pin()) && this.name().trim() !== '',
  );
  protected readonly meId = computed(() => this.auth.user()?.id ?? '');
  protected readonly seconds = computed(() => secondsLeft(this.room.remaining()));
  protected readonly timeUp = computed(() => this.seconds() === 0);
  protected readonly myChoice = computed<number | null>(() => {
    const s = this.session();
    const q = s?.question;
    if (!s || !q) return null;
    if (s.me?.choice !== null && s.me?.choice !== undefined) return s.me.choice;
    const p = this.pending();
    return p && p.q === q.index ? p.choice : null;
  });
  protected readonly myRank = computed(() => {
    const s = this.session();
    return s ? rankOf(s, this.meId()) : 0;
  });
  protected readonly rightText = computed(() => {
    const q = this.session()?.question;
    return q && q.correct !== undefined ? (q.options[q.correct] ?? '') : '';
  });
  protected readonly topTen = computed(() => (this.session()?.players ?? []).slice(0, 10));

  constructor() {
    const stored = this.online() ? this.room.stored() : null;
    if (stored) {
      this.api.get(stored).then(
        (session) => (session.state === 'ended' ? this.room.leave() : this.room.enter(session)),
        () => this.room.leave(),
      );
    }
  }

  protected async join(event?: Event): Promise<void> {
    event?.preventDefault();
    if (!this.canJoin() || this.busy()) return;
    this.busy.set(true);
    this.error.set('');
    try {
      this.room.enter(await this.api.join(this.pin(), this.name().trim()));
    } catch (error) {
      this.error.set(joinErrorKey(error));
    } finally {
      this.busy.set(false);
    }
  }

  protected async answer(choice: number): Promise<void> {
    const s = this.session();
    const q = s?.question;
    if (!s || !q || this.myChoice() !== null || this.sending()) return;
    this.pending.set({ q: q.index, choice });
    this.sending.set(true);
    this.error.set('');
    try {
      await this.api.answer(s.id, q.index, choice);
    } catch (error) {
      this.pending.set(null);
      this.error.set(errorStatus(error) === 409 ? 'liveQuiz.tooLate' : 'liveQuiz.answerFailed');
    } finally {
      this.sending.set(false);
    }
  }

  protected leave(): void {
    this.room.leave();
    this.pending.set(null);
    this.error.set('');
    this.pin.set('');
  }
}
