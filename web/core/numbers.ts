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
    return `${Math.round(share * 100)}%`;
  }
}
