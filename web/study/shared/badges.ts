/** The fixed badge table and the rules that read it. */
import type { GameState } from './game-rules';

export interface Badge {
  id: string;
  emoji: string;
  nameTr: string;
  nameEn: string;
  descTr: string;
  descEn: string;
}

export const BADGES: readonly Badge[] = [
  {
    id: 'first-step',
    emoji: '\u{1F463}',
    nameTr: 'İlk Adım',
    nameEn: 'First Step',
    descTr: 'İlk doğru cevap',
    descEn: 'First correct answer',
  },
  {
    id: 'ten-correct',
    emoji: '\u{1F3AF}',
    nameTr: '10 Hedef',
    nameEn: '10 Target',
    descTr: '10 doğru cevap',
    descEn: '10 correct answers',
  },
  {
    id: 'fifty-correct',
    emoji: '\u{1F3F9}',
    nameTr: 'Nişancı',
    nameEn: 'Marksman',
    descTr: '50 doğru cevap',
    descEn: '50 correct answers',
  },
  {
    id: 'streak-3',
    emoji: '\u{1F525}',
    nameTr: '3 Gün Üst Üste',
    nameEn: '3-Day Streak',
    descTr: '3 gün art arda çalış',
    descEn: '3 days in a row',
  },
  {
    id: 'streak-7',
    emoji: '\u{1F4AA}',
    nameTr: 'Haftalık',
    nameEn: 'Weekly',
    descTr: '7 gün art arda',
    descEn: '7-day streak',
  },
  {
    id: 'streak-30',
    emoji: '\u{1F451}',
    nameTr: 'Alışkanlık',
    nameEn: 'Habit',
    descTr: '30 gün art arda',
    descEn: '30-day streak',
  },
  {
    id: 'perfect-unit',
    emoji: '\u2728',
    nameTr: 'Hatasız',
    nameEn: 'Flawless',
    descTr: '1 ünite hatasız bitir',
    descEn: 'Finish a unit with no error',
  },
  {
    id: 'perfect-5',
    emoji: '\u{1F31F}',
    nameTr: '5 Hatasız',
    nameEn: '5 Flawless',
    descTr: '5 ünite hatasız',
    descEn: '5 flawless units',
  },
  {
    id: 'level-5',
    emoji: '\u{1F393}',
    nameTr: 'Seviye 5',
    nameEn: 'Level 5',
    descTr: "Seviye 5'e ulaş",
    descEn: 'Reach level 5',
  },
  {
    id: 'level-10',
    emoji: '\u{1F3C6}',
    nameTr: 'Seviye 10',
    nameEn: 'Level 10',
    descTr: "Seviye 10'a ulaş",
    descEn: 'Reach level 10',
  },
  {
    id: 'daily-goal',
    emoji: '\u2705',
    nameTr: 'Hedef Vuruldu',
    nameEn: 'Goal Hit',
    descTr: 'Günlük hedefi tamamla',
    descEn: "Hit today's goal",
  },
];

/** The translation key prefix of a badge: `streak-3` gives `badges.streak3`. */
export function badgeKey(id: string): string {
  return `badges.${id.replace(/-(.)/g, (_, next: string) => next.toUpperCase())}`;
}

/** What a badge counts and how much of it is needed. */
function measure(id: string, state: GameState): [value: number, need: number] {
  switch (id) {
    case 'first-step':
      return [state.totalCorrect, 1];
    case 'ten-correct':
      return [state.totalCorrect, 10];
    case 'fifty-correct':
      return [state.totalCorrect, 50];
    case 'streak-3':
      return [state.streakDays, 3];
    case 'streak-7':
      return [state.streakDays, 7];
    case 'streak-30':
      return [state.streakDays, 30];
    case 'perfect-unit':
      return [state.perfectUnits, 1];
    case 'perfect-5':
      return [state.perfectUnits, 5];
    case 'level-5':
      return [state.level, 5];
    case 'level-10':
      return [state.level, 10];
    case 'daily-goal':
      return [state.todayXP, state.dailyGoal];
    default:
      return [0, 1];
  }
}

/** Whether the state meets a badge's condition (an unknown id never does). */
export function badgeEarned(id: string, state: GameState): boolean {
  const [value, need] = measure(id, state);
  return BADGES.some((badge) => badge.id === id) && value >= need;
}

/** How far the state is towards a badge: have (at most need) of need. */
export function badgeProgress(id: string, state: GameState): { have: number; need: number } {
  const [value, need] = measure(id, state);
  return { have: Math.min(value, need), need };
}
