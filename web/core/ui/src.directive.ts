import { Directive, ElementRef, effect, inject, input } from '@angular/core';

import { MediaService } from '../media.service';

/**
 * Sets an element's `src` (img, audio, video) to the resolved media address.
 * Only the latest value counts: a result that arrives after the value changed
 * is dropped, so a slow earlier load never replaces a newer one.
 */
@Directive({ selector: '[lmtSrc]' })
export class SrcDirective {
  private readonly media = inject(MediaService);
  private readonly element = inject<ElementRef<HTMLImageElement | HTMLMediaElement>>(ElementRef);

  readonly lmtSrc = input<string | null | undefined>('');

  private generation = 0;

  constructor() {
    effect(() => {
      const path = this.lmtSrc() ?? '';
      const generation = ++this.generation;
      void this.media.resolve(path).then((url) => {
        if (generation !== this.generation) return;
        const element = this.element.nativeElement;
        if (url) element.src = url;
        else element.removeAttribute('src');
      });
    });
  }
}
