/** When the web-app install banner shows, and in which form. */

/** An iOS Safari visitor, who can only add the app by hand from the share menu. */
export function isIosSafari(userAgent: string): boolean {
  return (
    /iPad|iPhone|iPod/.test(userAgent) &&
    userAgent.includes('Safari') &&
    !/CriOS|FxiOS|EdgiOS/.test(userAgent)
  );
}

/** Running as an installed web app: standalone display mode, or the iOS flag. */
export function runningInstalled(win: Window): boolean {
  try {
    if (win.matchMedia?.('(display-mode: standalone)').matches) return true;
  } catch {
    // No media queries: not installed.
  }
  return (win.navigator as Navigator & { standalone?: boolean }).standalone === true;
}

export interface InstallFacts {
  installed: boolean;
  dismissed: boolean;
  /** The web view offered an install prompt that is kept for later. */
  canInstall: boolean;
  iosSafari: boolean;
}

export type InstallBanner = 'none' | 'ios' | 'prompt';

export function installBanner(facts: InstallFacts): InstallBanner {
  if (facts.installed || facts.dismissed) return 'none';
  if (facts.iosSafari) return 'ios';
  return facts.canInstall ? 'prompt' : 'none';
}
