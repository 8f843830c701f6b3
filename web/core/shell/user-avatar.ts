import { InjectionToken, Signal, signal } from '@angular/core';

/** How the signed-in user's avatar looks: an emoji on a CSS background. */
export interface AvatarLook {
  emoji?: string;
  bg?: string;
}

/**
 * The signed-in user's avatar for the shells. The learner preferences
 * provide it; without them the shells show the user's initials.
 */
export const USER_AVATAR = new InjectionToken<Signal<AvatarLook | null>>('user avatar', {
  providedIn: 'root',
  factory: () => signal(null),
});
