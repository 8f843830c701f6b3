import { DestroyRef, Signal, inject, signal } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { NavigationEnd, Router } from '@angular/router';
import { filter } from 'rxjs';

/** The router's address as a signal, updated after every completed navigation. */
export function currentUrl(): Signal<string> {
  const router = inject(Router);
  const url = signal(router.url);
  router.events
    .pipe(
      filter((event) => event instanceof NavigationEnd),
      takeUntilDestroyed(inject(DestroyRef)),
    )
    .subscribe((event) => url.set(event.urlAfterRedirects));
  return url.asReadonly();
}
