/** Whole percent of part in whole, halves up (23 of 40 is 58); 0 when the whole is 0. */
export function percent(part: number, whole: number): number {
  // Multiplying first keeps exact halves exact, so they round up.
  return whole > 0 ? Math.round((part * 100) / whole) : 0;
}

/** part of whole in whole percent, as a 0–1 share for `percentText`; null without a whole. */
export function percentShare(part: number, whole: number): number | null {
  return whole > 0 ? percent(part, whole) / 100 : null;
}

/**
 * A 0–1 share as a whole percentage in the language's own form ("63%", "%63", "٦٣٪"), or an
 * em dash when there is no share to show.
 */
export function percentText(share: number | null | undefined, lang: string): string {
  if (share === null || share === undefined || !Number.isFinite(share)) return '—';
  try {
    return new Intl.NumberFormat(lang, { style: 'percent', maximumFractionDigits: 0 }).format(
      share,
    );
  } catch {
    return `${percent(share, 1)}%`;
  }
}
