import { ChangeDetectionStrategy, Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { ApiClient } from './api-client';
import { AuthService } from './auth.service';
import { FetchHandler, deferred, fakeFetch, textResponse, browserFakes } from './testing';
import { MediaService, mediaFilePath } from './media.service';
import { SrcDirective } from './ui/src.directive';

let made = 0;
const revoked: string[] = [];

beforeEach(() => {
  made = 0;
  revoked.length = 0;
  URL.createObjectURL = () => `blob:test/${++made}`;
  URL.revokeObjectURL = (url: string) => void revoked.push(url);
});

function setup(handler: FetchHandler) {
  const { fetch, calls } = fakeFetch(handler);
  const user = signal<{ id: string } | null>({ id: 'u1' });
  TestBed.configureTestingModule({
    providers: [...browserFakes(fetch), { provide: AuthService, useValue: { user } }],
  });
  TestBed.inject(ApiClient).setToken('tk');
  return { media: TestBed.inject(MediaService), calls, user };
}

describe('MediaService', () => {
  it('loads a protected path once with the token, and passes other addresses through', async () => {
    const { media, calls } = setup(() => textResponse(200, 'bytes'));
    const [a, b] = await Promise.all([
      media.resolve('/media/b1/c.png'),
      media.resolve('/media/b1/c.png'),
    ]);
    expect(a).toBe('blob:test/1');
    expect(b).toBe(a);
    expect(calls.map((call) => call.url)).toEqual(['/api/media/file/b1/c.png']);
    expect(calls[0].headers.get('Authorization')).toBe('Bearer tk');
    expect(await media.resolve('https://cdn.example.org/x.png')).toBe(
      'https://cdn.example.org/x.png',
    );
    expect(await media.resolve('')).toBe('');
  });

  it('gives an empty address for a failed load and tries again next time', async () => {
    let status = 404;
    const { media, calls } = setup(() => textResponse(status, ''));
    expect(await media.resolve('/media/x.png')).toBe('');
    status = 200;
    expect(await media.resolve('/media/x.png')).toBe('blob:test/1');
    expect(calls).toHaveLength(2);
  });

  it('refuses paths that step out of the media folder', () => {
    expect(mediaFilePath('/media/a b/c.png')).toBe('/media/file/a%20b/c.png');
    expect(mediaFilePath('/media/a/x.png?download=1')).toBe('/media/file/a/x.png%3Fdownload%3D1');
    for (const path of [
      '/media/../me/answers',
      '/media/a/%2e%2e/b',
      '/media/a\\..\\b',
      '/media/%zz',
    ]) {
      expect(mediaFilePath(path), path).toBeNull();
    }
  });

  it('releases the loaded media when the user changes', async () => {
    const { media, calls, user } = setup(() => textResponse(200, 'bytes'));
    TestBed.tick();
    await media.resolve('/media/x.png');
    user.set({ id: 'u2' });
    TestBed.tick();
    await Promise.resolve();
    expect(revoked).toEqual(['blob:test/1']);
    expect(await media.resolve('/media/x.png')).toBe('blob:test/2');
    expect(calls).toHaveLength(2);
  });
});

@Component({
  template: `<img [lmtSrc]="path()" alt="" />`,
  imports: [SrcDirective],
  changeDetection: ChangeDetectionStrategy.OnPush,
})
class HostComponent {
  readonly path = signal('/media/a.png');
}

/** Lets every pending reply, body read and directive update run. */
const settle = () => new Promise((resolve) => setTimeout(resolve));

describe('lmtSrc', () => {
  it('never leaves an older result in place when the value changes quickly', async () => {
    const replies = new Map([
      ['/api/media/file/a.png', deferred<Response>()],
      ['/api/media/file/b.png', deferred<Response>()],
    ]);
    setup((call) => replies.get(call.url)!.promise);
    const fixture = TestBed.createComponent(HostComponent);
    fixture.detectChanges();
    fixture.componentInstance.path.set('/media/b.png');
    fixture.detectChanges();
    replies.get('/api/media/file/b.png')!.resolve(textResponse(200, 'b'));
    await settle();
    const img: HTMLImageElement = fixture.nativeElement.querySelector('img');
    expect(img.getAttribute('src')).toBe('blob:test/1');
    replies.get('/api/media/file/a.png')!.resolve(textResponse(200, 'a'));
    await settle();
    expect(img.getAttribute('src')).toBe('blob:test/1');

    fixture.componentInstance.path.set('');
    fixture.detectChanges();
    await settle();
    expect(img.hasAttribute('src')).toBe(false);
  });
});
