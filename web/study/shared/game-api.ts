import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../../core/api-client';
import { ServerGame, mapServerGame } from './game-rules';

/** The learner's XP, level and streak as the backend keeps them for the account. */
@Injectable({ providedIn: 'root' })
export class GameApi {
  private readonly api = inject(ApiClient);

  /** Null when the backend does not keep a game state. */
  async state(): Promise<ServerGame | null> {
    return mapServerGame(await this.api.get('/me/game'));
  }
}
