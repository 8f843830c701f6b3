/** Entities decoded by the browser's own HTML parser, for text that holds no tags any more. */
function decodeEntities(text: string): string {
  if (!text.includes('&')) return text;
  return new DOMParser().parseFromString(text, 'text/html').body.textContent ?? '';
}

/**
 * Markup as one line of plain text, for titles, question stems, snippets and
 * the tutor's page context: every tag becomes a space, entities are decoded,
 * runs of white space become one space, and the ends are trimmed.
 */
export function plainText(markup: string): string {
  return decodeEntities(markup.replace(/<[^>]*>/g, ' '))
    .replace(/\s+/g, ' ')
    .trim();
}
