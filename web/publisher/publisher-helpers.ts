/** Small helpers the studio's screens share: day keys, date text and file downloads. */

const DAY_MS = 86_400_000;

/** How long the object URL of a download is kept once the download has started. */
export const DOWNLOAD_URL_LIFETIME_MS = 1000;

/** A time as its UTC calendar day, YYYY-MM-DD. */
export function dayKey(ms: number): string {
  return new Date(ms).toISOString().slice(0, 10);
}

/** The last `n` UTC calendar days up to and including today's, oldest first. */
export function lastDays(n: number, now: number): string[] {
  const midnight = Math.floor(now / DAY_MS) * DAY_MS;
  const days: string[] = [];
  for (let k = n - 1; k >= 0; k--) days.push(dayKey(midnight - k * DAY_MS));
  return days;
}

const DEFAULT_DATE: Intl.DateTimeFormatOptions = {
  day: 'numeric',
  month: 'short',
  year: 'numeric',
};

/**
 * A date for `locale`; an em dash when the value is empty or not a date, and
 * the ISO day (YYYY-MM-DD) when the locale cannot format it.
 */
export function formatDate(
  value: string | number | Date | null | undefined,
  locale: string,
  options: Intl.DateTimeFormatOptions = DEFAULT_DATE,
): string {
  if (value === null || value === undefined || value === '') return '—';
  const date = value instanceof Date ? value : new Date(value);
  if (Number.isNaN(date.getTime())) return '—';
  try {
    return new Intl.DateTimeFormat(locale, options).format(date);
  } catch {
    return date.toISOString().slice(0, 10);
  }
}

/** What a download needs from the page; the window in the app, a fake in tests. */
export interface DownloadHost {
  readonly document: Document;
  readonly URL: Pick<typeof URL, 'createObjectURL' | 'revokeObjectURL'>;
  setTimeout(callback: () => void, ms: number): unknown;
}

/**
 * Saves `text` as a file. A byte-order mark goes first so that spreadsheet
 * programs read the UTF-8 text as UTF-8 rather than a local code page.
 */
export function downloadFile(
  host: DownloadHost,
  filename: string,
  text: string,
  type = 'text/csv;charset=utf-8',
): void {
  const url = host.URL.createObjectURL(new Blob(['\uFEFF' + text], { type }));
  const link = host.document.createElement('a');
  link.href = url;
  link.download = filename;
  link.style.display = 'none';
  host.document.body.appendChild(link);
  link.click();
  link.remove();
  host.setTimeout(() => host.URL.revokeObjectURL(url), DOWNLOAD_URL_LIFETIME_MS);
}

/** A chosen file's content in base64: its data URL after the first comma. */
export function readBase64(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = typeof reader.result === 'string' ? reader.result : '';
      resolve(url.slice(url.indexOf(',') + 1));
    };
    reader.onerror = () => reject(reader.error ?? new Error('unreadable file'));
    reader.readAsDataURL(file);
  });
}
