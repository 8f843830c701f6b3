import cases from '../../contract/cases.json';
import { percent, percentShare } from './numbers';
import { NOTE_COLORS, mapChapter, mapComponent } from '../study/shared/book';
import { chapterTopic, isQuizComponent } from '../study/shared/study-rules';

// The same examples run in the server's tests, so both sides apply one rule.
describe('rules shared with the server', () => {
  it('recognises questions alike', () => {
    for (const c of cases.questions) {
      const component = mapComponent({ id: 'k1', kind: c.kind, payload: c.payload });
      expect(isQuizComponent(component), JSON.stringify(c)).toBe(c.question);
    }
  });

  it('takes chapter topics without regard to key order', () => {
    for (const c of cases.topics) {
      const chapter = mapChapter({ id: c.chapter, title: c.title, pages: [] });
      expect(chapterTopic(chapter), JSON.stringify(c)).toBe(c.topic);
    }
  });

  it('rounds percentages halves up', () => {
    for (const c of cases.percent) {
      expect(percent(c.part, c.whole), JSON.stringify(c)).toBe(c.percent);
      // The share the percent pipe reads shows the same whole percent.
      const share = percentShare(c.part, c.whole);
      expect(share === null ? 0 : Math.round(share * 100), JSON.stringify(c)).toBe(c.percent);
    }
  });

  it('knows the same note colours', () => {
    for (const c of cases.note_colours) {
      expect((NOTE_COLORS as readonly string[]).includes(c.colour), c.colour).toBe(c.valid);
    }
  });
});
