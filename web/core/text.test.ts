import { plainText } from './text';

describe('plainText', () => {
  it.each([
    [' <p>Wat is <b>dit</b>?</p> ', 'Wat is dit ?'],
    ['<p>A &lt;b&gt;  <em>ray</em>\n</p>', 'A <b> ray'],
    ['<p>One.</p><p>Two.</p>', 'One. Two.'],
    ['Salt &amp; pepper', 'Salt & pepper'],
    ['<img src="x">', ''],
    ['already plain', 'already plain'],
  ])('reads %j as %j', (markup, text) => {
    expect(plainText(markup)).toBe(text);
  });
});
