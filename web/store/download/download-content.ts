import { Os } from '../shared/store-rules';

/** One platform of the download site. */
export interface Platform {
  os: Os;
  name: string;
  /** Served under /downloads/; none where only a store will offer the app. */
  file?: string;
  requirement: string;
  /** Shown instead of a download when the file is not offered; "Coming soon" when absent. */
  store?: string;
}

export interface DownloadTexts {
  eyebrow: string;
  heading: string;
  lead: string;
  steps: [string, string, string];
  forDevice: string;
  download: string;
  comingSoon: string;
  checking: string;
  allPlatforms: string;
  notes: Partial<Record<Os, string>>;
  pricing: string;
  privacy: string;
  terms: string;
  imprint: string;
  platforms: Platform[];
}

/** The Debian package `make package` builds, served by the reference server. */
export const LINUX_PACKAGE = 'Quillara-linux-amd64.deb';

/**
 * The commands that add the site's signed APT repository (which the release
 * tool publishes under /downloads/apt/) and install the app from it.
 */
export function aptCommands(origin: string): string {
  const apt = `${origin}/downloads/apt`;
  return [
    `sudo curl -fsSLo /usr/share/keyrings/quillara-archive-keyring.pgp ${apt}/quillara-archive-keyring.pgp`,
    `sudo curl -fsSLo /etc/apt/sources.list.d/quillara.sources ${apt}/quillara.sources`,
    'sudo apt update && sudo apt install quillara',
  ].join('\n');
}

const EN: DownloadTexts = {
  eyebrow: 'Get the app',
  heading: 'Quillara is an app',
  lead: 'Books, lessons and tests open only in the Quillara app. Install it and sign in with the account your school or publisher gave you.',
  steps: ['Download the file', 'Run the installer', 'Sign in with your account'],
  forDevice: 'For this device',
  download: 'Download',
  comingSoon: 'Coming soon',
  checking: 'Checking…',
  allPlatforms: 'All platforms',
  notes: {
    windows:
      'If Windows warns about an unknown publisher and the file came from this site, choose More info → Run anyway.',
    mac: 'If macOS refuses to open the app: System Settings → Privacy & Security → "Open Anyway".',
    android:
      'Open the file once it has downloaded. If Android asks to allow installing unknown apps, allow it for your browser.',
  },
  pricing: 'Pricing',
  privacy: 'Privacy',
  terms: 'Terms',
  imprint: 'Imprint',
  platforms: [
    {
      os: 'windows',
      name: 'Windows',
      file: 'Quillara-setup.exe',
      requirement: 'Windows 10 / 11 · 64-bit',
    },
    {
      os: 'mac',
      name: 'macOS',
      file: 'Quillara.dmg',
      requirement: 'macOS 10.15+ · Apple Silicon & Intel',
    },
    { os: 'linux', name: 'Linux', file: LINUX_PACKAGE, requirement: 'Debian, Ubuntu · 64-bit' },
    {
      os: 'android',
      name: 'Android',
      file: 'Quillara.apk',
      requirement: 'Phone and tablet',
      store: 'Coming soon to Google Play',
    },
    {
      os: 'ios',
      name: 'iPhone & iPad',
      requirement: 'iOS and iPadOS',
      store: 'Coming soon to the App Store',
    },
  ],
};

const TR: DownloadTexts = {
  ...EN,
  eyebrow: 'Uygulamayı edinin',
  heading: 'Quillara bir uygulamadır',
  lead: 'Kitaplar, dersler ve testler yalnızca Quillara uygulamasında açılır. Uygulamayı yükleyin ve okulunuzun ya da yayınevinizin verdiği hesapla giriş yapın.',
  steps: ['Dosyayı indirin', 'Yükleyiciyi çalıştırın', 'Hesabınızla giriş yapın'],
  forDevice: 'Bu cihaz için',
  download: 'İndir',
  comingSoon: 'Yakında',
  checking: 'Kontrol ediliyor…',
  allPlatforms: 'Tüm platformlar',
  notes: {
    windows:
      'Windows bilinmeyen bir yayıncı hakkında uyarırsa ve dosya bu siteden geldiyse, Ek bilgi → Yine de çalıştır seçeneğini seçin.',
    mac: 'macOS uygulamayı açmayı reddederse: Sistem Ayarları → Gizlilik ve Güvenlik → "Yine de Aç".',
    android:
      'İndirme bittiğinde dosyayı açın. Android bilinmeyen uygulamaların yüklenmesine izin vermenizi isterse, tarayıcınız için izin verin.',
  },
  pricing: 'Fiyatlandırma',
  privacy: 'Gizlilik',
  terms: 'Koşullar',
  imprint: 'Künye',
  platforms: [
    { ...EN.platforms[0], requirement: 'Windows 10 / 11 · 64 bit' },
    { ...EN.platforms[1], requirement: 'macOS 10.15+ · Apple Silicon ve Intel' },
    { ...EN.platforms[2], requirement: 'Debian, Ubuntu · 64 bit' },
    { ...EN.platforms[3], requirement: 'Telefon ve tablet', store: "Yakında Google Play'de" },
    { ...EN.platforms[4], requirement: 'iOS ve iPadOS', store: "Yakında App Store'da" },
  ],
};

const NL: DownloadTexts = {
  ...EN,
  eyebrow: 'Download de app',
  heading: 'Quillara is een app',
  lead: 'Boeken, lessen en toetsen openen alleen in de Quillara-app. Installeer de app en log in met het account dat je van je school of uitgever hebt gekregen.',
  steps: ['Download het bestand', 'Start de installatie', 'Log in met je account'],
  forDevice: 'Voor dit apparaat',
  download: 'Downloaden',
  comingSoon: 'Binnenkort',
  checking: 'Controleren…',
  allPlatforms: 'Alle platforms',
  notes: {
    windows:
      'Waarschuwt Windows voor een onbekende uitgever en kwam het bestand van deze site, kies dan Meer info → Toch uitvoeren.',
    mac: 'Weigert macOS de app te openen: Systeeminstellingen → Privacy en beveiliging → "Toch openen".',
    android:
      'Open het bestand zodra het is gedownload. Vraagt Android om het installeren van onbekende apps toe te staan, sta het dan toe voor je browser.',
  },
  pricing: 'Prijzen',
  privacy: 'Privacy',
  terms: 'Voorwaarden',
  imprint: 'Colofon',
  platforms: [
    { ...EN.platforms[0] },
    { ...EN.platforms[1], requirement: 'macOS 10.15+ · Apple Silicon en Intel' },
    { ...EN.platforms[2] },
    { ...EN.platforms[3], requirement: 'Telefoon en tablet', store: 'Binnenkort in Google Play' },
    { ...EN.platforms[4], requirement: 'iOS en iPadOS', store: 'Binnenkort in de App Store' },
  ],
};

/** The page's texts: Turkish, Dutch, or English for every other language. */
export function downloadTexts(lang: string): DownloadTexts {
  return lang === 'tr' ? TR : lang === 'nl' ? NL : EN;
}

/**
 * The platforms in the order the page lists them: as written, except that a
 * Linux visitor sees the Linux package first.
 */
export function platformOrder(platforms: readonly Platform[], detected: Os | null): Platform[] {
  if (detected !== 'linux') return [...platforms];
  return [
    ...platforms.filter((p) => p.os === 'linux'),
    ...platforms.filter((p) => p.os !== 'linux'),
  ];
}
