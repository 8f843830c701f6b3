import { Injectable, computed, inject, signal } from '@angular/core';

import { AuthService } from './auth.service';
import { LOCAL_STORAGE, readStorage, writeStorage } from './browser-globals';
import { AvatarLook } from './shell/user-avatar';
import { DEFAULT_PREF, LearnerPref, PREFS_KEY, PrefShelf, parseShelf } from './learner-prefs';

/** Each user's avatar, tutor character and theme preset, kept on this device. */
@Injectable({ providedIn: 'root' })
export class LearnerPrefsService {
  private readonly auth = inject(AuthService);
  private readonly storage = inject(LOCAL_STORAGE);

  private readonly shelf = signal<PrefShelf>(parseShelf(readStorage(this.storage, PREFS_KEY)));
  private readonly userId = computed(() => this.auth.user()?.id ?? null);

  /** The signed-in user's record, or the defaults. */
  readonly pref = computed<LearnerPref>(() => {
    const userId = this.userId();
    return (userId !== null && this.shelf()[userId]) || DEFAULT_PREF;
  });

  /** The avatar the shells show; null while nobody is signed in. */
  readonly avatar = computed<AvatarLook | null>(() => {
    if (this.userId() === null) return null;
    const { emoji, bg } = this.pref();
    return { emoji, bg };
  });

  setAvatar(emoji: string, bg: string): void {
    this.change({ emoji, bg });
  }

  setTutor(id: string): void {
    this.change({ tutorCharacter: id });
  }

  setThemePreset(id: string | null): void {
    this.change({ themePresetId: id });
  }

  private change(patch: Partial<LearnerPref>): void {
    const userId = this.userId();
    if (userId === null) return;
    const shelf = { ...this.shelf(), [userId]: { ...this.pref(), ...patch } };
    this.shelf.set(shelf);
    writeStorage(this.storage, PREFS_KEY, JSON.stringify(shelf));
  }
}
