import { Injectable, inject, signal } from '@angular/core';

import { FETCH, WINDOW } from '../browser-globals';
import { poller } from '../poller';
import { HOST_BRIDGE } from '../host-bridge';
import { RuntimeKind, apiUrl, clientHeaders, platformOrigin, runtimeKind } from '../runtime';
import { MOBILE_UPDATER, UpdateProgress } from './app-update';
import {
  ReleaseRecord,
  UpdatePhase,
  failureText,
  isNewerVersion,
  progressPercent,
  releaseFor,
} from './update-rules';

/** A shell build number: a finite number, or a numeric text; null otherwise. */
function buildNumber(build: unknown): number | null {
  if (typeof build === 'number') return Number.isFinite(build) ? build : null;
  if (typeof build === 'string' && build.trim() !== '') {
    const value = Number(build);
    return Number.isFinite(value) ? value : null;
  }
  return null;
}

/**
 * Who installs a desktop update: the host itself ("self", a copy the user
 * placed) or the system's software updates ("package", an installed package).
 */
export type UpdateRoute = 'self' | 'package';

/** How often the release list is asked again. */
export const CHECK_INTERVAL_MS = 21_600_000;
/** How often the desktop host's download progress is read. */
export const PROGRESS_POLL_MS = 300;

/**
 * The release checker of the native runtimes: finds a newer build, offers it
 * and installs it through the desktop host or the mobile shell. Inert in a
 * plain browser.
 */
@Injectable({ providedIn: 'root' })
export class UpdateService {
  private readonly fetch = inject(FETCH);
  private readonly host = inject(HOST_BRIDGE);
  private readonly mobile = inject(MOBILE_UPDATER);
  private readonly win = inject(WINDOW);
  readonly kind: RuntimeKind = runtimeKind(this.win);

  private readonly phaseState = signal<UpdatePhase>('idle');
  private readonly releaseState = signal<ReleaseRecord | null>(null);
  private readonly currentState = signal<string | null>(null);
  private readonly percentState = signal(0);
  private readonly errorState = signal<string | null>(null);
  private readonly routeState = signal<UpdateRoute>('self');
  readonly phase = this.phaseState.asReadonly();
  readonly release = this.releaseState.asReadonly();
  readonly current = this.currentState.asReadonly();
  readonly percent = this.percentState.asReadonly();
  readonly error = this.errorState.asReadonly();
  readonly route = this.routeState.asReadonly();

  /** Versions put off with "Later" during this run. */
  private readonly postponed = new Set<string>();
  private started = false;
  private readonly checks = poller(CHECK_INTERVAL_MS, () => void this.check());
  private readonly progress = poller(PROGRESS_POLL_MS, () => {
    this.host.invoke('update_progress').then(
      (reply) => {
        // A reply that arrives after the call failed must not move the banner.
        if (this.phaseState() === 'downloading') this.track(reply as UpdateProgress, true);
      },
      () => undefined,
    );
  });

  start(): void {
    if (this.started || this.kind === 'browser') return;
    this.started = true;
    void this.check();
    this.checks.start();
  }

  async check(): Promise<void> {
    if (this.busy()) return;
    try {
      const release = await this.latest();
      if (!release || this.postponed.has(release.version) || this.busy()) return;
      this.releaseState.set(release);
      if (this.phaseState() === 'idle') this.phaseState.set('available');
    } catch {
      // No offer this time; the next check comes later.
    }
  }

  /** This runtime's release when it is installable and newer than the running build. */
  async latest(): Promise<ReleaseRecord | null> {
    const response = await this.fetch(
      apiUrl('/app/releases', this.kind, platformOrigin(this.win)),
      {
        headers: clientHeaders(this.kind),
        credentials: 'omit',
      },
    );
    if (!response.ok) return null;
    const release = releaseFor(await response.json(), this.kind);
    if (!release) return null;
    if (this.kind === 'desktop') {
      const running = String(await this.host.invoke('app_version'));
      this.currentState.set(running);
      // A host that cannot say installs updates itself, as hosts always did.
      const route = await this.host.invoke('update_route').catch(() => 'self');
      this.routeState.set(route === 'package' ? 'package' : 'self');
      return isNewerVersion(release.version, running) ? release : null;
    }
    if (!this.mobile) return null;
    const info = await this.mobile.appInfo();
    this.currentState.set(info.version);
    const build = buildNumber(info.build);
    if (release.versionCode !== undefined && build !== null) {
      return release.versionCode > build ? release : null;
    }
    return isNewerVersion(release.version, info.version) ? release : null;
  }

  later(): void {
    const release = this.releaseState();
    if (release) this.postponed.add(release.version);
    this.phaseState.set('idle');
  }

  async install(): Promise<void> {
    const offered = this.releaseState();
    // A packaged copy is updated by the system's software updates, never by itself.
    if (!offered || this.routeState() === 'package') return;
    this.errorState.set(null);
    this.percentState.set(0);
    this.phaseState.set('downloading');
    const release = (await this.latest().catch(() => null)) ?? offered;
    this.releaseState.set(release);
    try {
      if (this.kind === 'desktop') await this.installOnDesktop(release);
      else await this.installOnMobile(release);
      this.phaseState.set('installing');
    } catch (failure) {
      const text = failureText(failure);
      if (text.includes('needs_permission')) {
        this.phaseState.set('needs_permission');
      } else {
        this.errorState.set(text);
        this.phaseState.set('error');
      }
    }
  }

  private busy(): boolean {
    const phase = this.phaseState();
    return phase === 'downloading' || phase === 'installing';
  }

  /** Moves the bar; on the desktop a complete download means the host is installing. */
  private track(progress: UpdateProgress, completes: boolean): void {
    const received = Number(progress?.received);
    const total = Number(progress?.total);
    const percent = progressPercent(received, total);
    if (percent === null) return;
    this.percentState.set(percent);
    if (completes && received >= total) this.phaseState.set('installing');
  }

  private async installOnDesktop(release: ReleaseRecord): Promise<void> {
    this.progress.start();
    try {
      await this.host.invoke('update_install', {
        input: {
          url: release.url,
          version: release.version,
          sha256: release.sha256,
          sig: release.sig,
        },
      });
    } finally {
      this.progress.stop();
    }
  }

  private async installOnMobile(release: ReleaseRecord): Promise<void> {
    if (!this.mobile) throw new Error('AppUpdate unavailable');
    let unsubscribe: (() => void) | null = null;
    try {
      // Without progress events the bar stays at 0 %; the installation goes on.
      unsubscribe = await this.mobile
        .onProgress((progress) => this.track(progress, false))
        .catch(() => null);
      await this.mobile.install({ url: release.url, sha256: release.sha256 });
    } finally {
      unsubscribe?.();
    }
  }
}
