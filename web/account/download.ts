/** Offers a JSON document as a file download, pretty-printed with two-space indentation. */
export function downloadJson(doc: Document, fileName: string, value: unknown): void {
  const blob = new Blob([JSON.stringify(value, null, 2)], {
    type: 'application/json;charset=utf-8',
  });
  const view = doc.defaultView;
  if (!view) return;
  const url = view.URL.createObjectURL(blob);
  const link = doc.createElement('a');
  link.href = url;
  link.download = fileName;
  link.rel = 'noopener';
  doc.body.appendChild(link);
  link.click();
  link.remove();
  // The click has handed the blob over; free it once the download started.
  view.setTimeout(() => view.URL.revokeObjectURL(url), 1_000);
}
