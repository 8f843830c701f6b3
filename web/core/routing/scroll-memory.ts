import { DOCUMENT, Injectable, inject } from '@angular/core';
import { NavigationEnd, NavigationStart, Router } from '@angular/router';

/**
 * Where a page starts once a navigation ends: at the top for a new page, at
 * its remembered place when the browser's back or forward returns to it.
 */
export function scrollTarget(
  trigger: NavigationStart['navigationTrigger'],
  restoredId: number | undefined,
  saved: ReadonlyMap<number, number>,
): number {
  if (trigger !== 'popstate' || restoredId === undefined) return 0;
  return saved.get(restoredId) ?? 0;
}

/** How many frames a restore keeps trying while the page's content loads. */
const RESTORE_FRAMES = 60;

/**
 * Keeps each page's scroll place. The learner's shell scrolls its page area
 * (`main`), the staff shells the document; both are remembered and set.
 */
@Injectable({ providedIn: 'root' })
export class ScrollMemory {
  private readonly document = inject(DOCUMENT);
  private readonly saved = new Map<number, number>();
  private currentId = 0;
  private target = 0;

  constructor() {
    const router = inject(Router);
    router.events.subscribe((event) => {
      if (event instanceof NavigationStart) {
        this.saved.set(this.currentId, this.position());
        this.target = scrollTarget(
          event.navigationTrigger,
          event.restoredState?.navigationId,
          this.saved,
        );
      } else if (event instanceof NavigationEnd) {
        this.currentId = event.id;
        this.apply(this.target, RESTORE_FRAMES);
      }
    });
  }

  private scroller(): HTMLElement {
    const main = this.document.querySelector<HTMLElement>('main.page-area');
    return main &&
      main.scrollHeight > main.clientHeight &&
      getComputedStyle(main).overflowY !== 'visible'
      ? main
      : ((this.document.scrollingElement as HTMLElement) ?? this.document.documentElement);
  }

  private position(): number {
    return this.scroller().scrollTop;
  }

  /** Scrolls to `top`, trying again on later frames while the page is still too short. */
  private apply(top: number, frames: number): void {
    const view = this.document.defaultView;
    const step = (left: number) => {
      const scroller = this.scroller();
      scroller.scrollTop = top;
      if (top === 0) {
        const main = this.document.querySelector<HTMLElement>('main.page-area');
        if (main) main.scrollTop = 0;
        view?.scrollTo(0, 0);
      }
      if (Math.abs(scroller.scrollTop - top) > 1 && left > 0) {
        view?.requestAnimationFrame(() => step(left - 1));
      }
    };
    view?.requestAnimationFrame(() => step(frames));
  }
}
