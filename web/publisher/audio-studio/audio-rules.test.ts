import { AUDIO_LIMIT, audioBlock, audioProblem, audioReady, extensionBadge } from './audio-rules';

const noQuestion = { stem: '', choices: ['', '', '', ''], correct: 0, explanation: '', intro: '' };

describe('taking an audio clip', () => {
  it.each([
    ['a WAV typed audio/x-wav', { name: 'a.wav', type: 'audio/x-wav', size: 10 }, null],
    ['exactly 24 MiB', { name: 'a.mp3', type: 'audio/mpeg', size: AUDIO_LIMIT }, null],
    [
      'an m4a typed audio/x-m4a',
      { name: 'a.m4a', type: 'audio/x-m4a', size: 10 },
      'audioStudio.log.badType',
    ],
    [
      'one byte over',
      { name: 'a.mp3', type: 'audio/mpeg', size: AUDIO_LIMIT + 1 },
      'audioStudio.log.tooBig',
    ],
  ])('%s', (_, file, key) => {
    expect(audioProblem(file)?.key ?? null).toBe(key);
  });

  it('names an empty type unknown and gives the size in MB with one decimal', () => {
    expect(audioProblem({ name: 'x', type: '', size: 1 })?.params).toEqual({ type: 'unknown' });
    expect(audioProblem({ name: 'x.ogg', type: 'audio/ogg', size: 26_214_400 })?.params).toEqual({
      size: '25.0',
    });
  });

  it.each([
    ['clip.mp3', 'MP3'],
    ['take.final.flac', 'FLAC'],
    ['noext', 'AUD'],
    ['odd.a', 'AUD'],
  ])('shows %s with the badge %s', (name, badge) => {
    expect(extensionBadge(name)).toBe(badge);
  });
});

describe('the block the studio writes', () => {
  it('waits for a page, a file and, with a stem, all four choices', () => {
    const half = { ...noQuestion, stem: 'Which word?', choices: ['a', 'b', ' ', 'd'] };
    expect(audioReady(true, true, noQuestion)).toBe(true);
    expect(audioReady(false, true, noQuestion)).toBe(false);
    expect(audioReady(true, false, noQuestion)).toBe(false);
    expect(audioReady(true, true, half)).toBe(false);
    expect(audioReady(true, true, { ...half, choices: ['a', 'b', 'c', 'd'] })).toBe(true);
  });

  it('is plain audio without a stem, leaving out an intro of spaces', () => {
    expect(audioBlock('/m/1', { ...noQuestion, intro: '   ' })).toEqual({
      kind: 'audio',
      payload: { src: '/m/1' },
    });
  });

  it('is a listening question in the choices/correct form with a stem', () => {
    const block = audioBlock('/m/1', {
      stem: 'Which word?',
      choices: ['huis', 'muis', 'thuis', 'buis'],
      correct: 2,
      explanation: '',
      intro: 'Clip 1',
    });
    expect(block).toEqual({
      kind: 'quiz-listening',
      payload: {
        src: '/m/1',
        intro: { en: 'Clip 1' },
        stem: { en: 'Which word?' },
        choices: [{ en: 'huis' }, { en: 'muis' }, { en: 'thuis' }, { en: 'buis' }],
        correct: 2,
      },
    });
  });
});
