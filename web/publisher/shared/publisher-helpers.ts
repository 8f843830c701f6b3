/** Small helpers the studio's screens share: file downloads and uploads. */

/** How long the object URL of a download is kept once the download has started. */
export const DOWNLOAD_URL_LIFETIME_MS = 1000;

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
