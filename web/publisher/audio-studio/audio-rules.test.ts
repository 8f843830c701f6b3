import rules from '../../../contract/rules.json';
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

  // The server reads the same rules: what the studio stages, the upload accepts.
  it('takes exactly the types and the size the server accepts', () => {
    for (const type of rules.audio.types) {
      expect(audioProblem({ name: 'clip', type, size: rules.audio.max_bytes }), type).toBeNull();
    }
    expect(audioProblem({ name: 'a.aac', type: 'audio/aac', size: 10 })).toBeNull();
    expect(
      audioProblem({ name: 'a.mp3', type: 'audio/mpeg', size: rules.audio.max_bytes + 1 })?.key,
    ).toBe('audioStudio.log.tooBig');
    expect(audioProblem({ name: 'a.flac', type: 'audio/flac', size: 10 })?.key).toBe(
      'audioStudio.log.badType',
    );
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

  it('is plain audio without a stem, its caption where the reader shows it', () => {
    expect(audioBlock('/m/1', { ...noQuestion, intro: '   ' })).toEqual({
      kind: 'audio',
      payload: { src: '/m/1' },
    });
    expect(audioBlock('/m/1', { ...noQuestion, intro: ' Clip 1 · 12 seconds ' })).toEqual({
      kind: 'audio',
      payload: { src: '/m/1', caption: { en: 'Clip 1 · 12 seconds' } },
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
