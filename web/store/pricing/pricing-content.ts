/**
 * The price overview's own texts. They live here, not in the translation
 * files, because prices and plan promises are reviewed together; languages
 * other than Turkish and Dutch read the English.
 */
export interface Plan {
  id: 'starter' | 'pro' | 'enterprise';
  name: string;
  /** Euros per learner seat and month; 0 means a custom price. */
  monthly: number;
  annual: number;
  highlight: boolean;
  tagline: string;
  features: string[];
  cta: string;
}

export interface PricingTexts {
  eyebrow: string;
  heading: [string, string];
  line: string;
  monthly: string;
  annual: string;
  custom: string;
  perSeat: string;
  billedYearly: string;
  billedMonthly: string;
  popular: string;
  signIn: string;
  compareTitle: string;
  feature: string;
  faqTitle: string;
  plans: Plan[];
  compare: [string, boolean, boolean, boolean][];
  faq: [string, string][];
  privacy: string;
  terms: string;
  cookies: string;
  imprint: string;
}

const yes = true;
const no = false;

const EN: PricingTexts = {
  eyebrow: 'Pricing',
  heading: ['Where the margin thinks —', 'you pay for your scale.'],
  line: '14-day free trial · all prices ex VAT · 20% off on annual billing.',
  monthly: 'Monthly',
  annual: 'Annual',
  custom: 'custom',
  perSeat: '/ seat / month',
  billedYearly: 'billed yearly as {{v}}€ / seat',
  billedMonthly: 'billed monthly',
  popular: 'Most popular',
  signIn: 'Sign in',
  compareTitle: 'Compare plans',
  feature: 'Feature',
  faqTitle: 'Questions',
  plans: [
    {
      id: 'starter',
      name: 'Starter',
      monthly: 6,
      annual: 4.8,
      highlight: false,
      tagline: 'For small schools or a single class',
      features: [
        '≤ 50 learner seats',
        '2 publisher books included',
        'Lumetra Tutor (basic)',
        'Email support · 48h SLA',
        'KVKK + GDPR baseline compliance',
      ],
      cta: 'Start 14-day free trial',
    },
    {
      id: 'pro',
      name: 'Pro',
      monthly: 12,
      annual: 9.6,
      highlight: true,
      tagline: 'Mid-sized school or publisher',
      features: [
        'Unlimited learners + teachers',
        'Unlimited books + content studio',
        'LTI 1.3 + SAML 2.0 + OneRoster',
        'AI cost controls + multi-provider',
        'Parent + coach panels',
        'SCORM + xAPI + QTI export',
        'Chat support · 24h SLA',
      ],
      cta: 'Start Pro',
    },
    {
      id: 'enterprise',
      name: 'Enterprise',
      monthly: 0,
      annual: 0,
      highlight: false,
      tagline: 'Publisher group, ministry, university',
      features: [
        'Dedicated region (TR, EU-West, own K8s)',
        'DRM (Widevine + FairPlay)',
        'White label + custom domain',
        'High-availability SLA 99.95%',
        'Dedicated success manager',
        'SOC 2 Type II + ISO 27001',
        'DPA, BAA, FERPA addendum',
      ],
      cta: 'Contact sales',
    },
  ],
  compare: [
    ['Learner seats', yes, yes, yes],
    ['Publisher content studio', no, yes, yes],
    ['PDF Wizard (AI structuring)', no, yes, yes],
    ['Lumetra Tutor streaming', yes, yes, yes],
    ['LTI 1.3 / SAML 2.0', no, yes, yes],
    ['OneRoster + Clever', no, yes, yes],
    ['SCORM 2004 + xAPI export', no, yes, yes],
    ['Parent + Coach dashboards', no, yes, yes],
    ['Widevine DRM + HLS', no, no, yes],
    ['Dedicated region / white label', no, no, yes],
    ['SOC 2 Type II', no, no, yes],
  ],
  faq: [
    [
      'How are we invoiced?',
      'Once a month or once a year, by bank transfer, in euros. The invoice follows the billing country of your school or company, with VAT where it applies.',
    ],
    [
      'Where is learner data stored?',
      'In the EU-West region by default; Enterprise customers can choose a dedicated region.',
    ],
    [
      'Do you support single sign-on and our learning platform?',
      'Pro and Enterprise connect through SAML 2.0, LTI 1.3 and OneRoster.',
    ],
    [
      'Can we add seats during the year?',
      'Yes. New seats are billed pro rata for the rest of the billing period.',
    ],
  ],
  privacy: 'Privacy',
  terms: 'Terms',
  cookies: 'Cookies',
  imprint: 'Imprint',
};

const TR: PricingTexts = {
  ...EN,
  eyebrow: 'Fiyatlandırma',
  heading: ['Kenar boşluğunun düşündüğü yer —', 'ölçeğiniz kadar ödersiniz.'],
  line: '14 gün ücretsiz deneme · fiyatlara KDV dahil değildir · yıllık ödemede %20 indirim.',
  monthly: 'Aylık',
  annual: 'Yıllık',
  custom: 'özel',
  perSeat: '/ koltuk / ay',
  billedYearly: 'yıllık {{v}}€ / koltuk olarak faturalandırılır',
  billedMonthly: 'aylık faturalandırılır',
  popular: 'En popüler',
  signIn: 'Giriş yap',
  compareTitle: 'Planları karşılaştır',
  feature: 'Özellik',
  faqTitle: 'Sorular',
  plans: [
    {
      ...EN.plans[0],
      tagline: 'Küçük okullar veya tek bir sınıf için',
      features: [
        '≤ 50 öğrenci koltuğu',
        '2 yayınevi kitabı dahil',
        'Lumetra Tutor (temel)',
        'E-posta desteği · 48 saat SLA',
        'KVKK + GDPR temel uyum',
      ],
      cta: '14 günlük ücretsiz denemeyi başlat',
    },
    {
      ...EN.plans[1],
      tagline: 'Orta ölçekli okul veya yayınevi',
      features: [
        'Sınırsız öğrenci + öğretmen',
        'Sınırsız kitap + içerik stüdyosu',
        'LTI 1.3 + SAML 2.0 + OneRoster',
        'Yapay zekâ maliyet kontrolü + çoklu sağlayıcı',
        'Veli + koç panelleri',
        'SCORM + xAPI + QTI dışa aktarma',
        'Sohbet desteği · 24 saat SLA',
      ],
      cta: "Pro'yu başlat",
    },
    {
      ...EN.plans[2],
      tagline: 'Yayın grubu, bakanlık, üniversite',
      features: [
        'Özel bölge (TR, EU-West, kendi K8s)',
        'DRM (Widevine + FairPlay)',
        'Beyaz etiket + özel alan adı',
        'Yüksek erişilebilirlik SLA %99,95',
        'Özel başarı yöneticisi',
        'SOC 2 Type II + ISO 27001',
        'DPA, BAA, FERPA eki',
      ],
      cta: 'Satışla iletişime geç',
    },
  ],
  compare: [
    ['Öğrenci koltukları', yes, yes, yes],
    ['Yayınevi içerik stüdyosu', no, yes, yes],
    ['PDF Sihirbazı (yapay zekâ ile yapılandırma)', no, yes, yes],
    ['Lumetra Tutor akışı', yes, yes, yes],
    ['LTI 1.3 / SAML 2.0', no, yes, yes],
    ['OneRoster + Clever', no, yes, yes],
    ['SCORM 2004 + xAPI dışa aktarma', no, yes, yes],
    ['Veli + koç panoları', no, yes, yes],
    ['Widevine DRM + HLS', no, no, yes],
    ['Özel bölge / beyaz etiket', no, no, yes],
    ['SOC 2 Type II', no, no, yes],
  ],
  faq: [
    [
      'Nasıl faturalandırılırız?',
      'Aylık veya yıllık, banka havalesiyle, avro olarak. Fatura okulunuzun ya da şirketinizin fatura ülkesine göre, geçerli olduğu yerde KDV ile kesilir.',
    ],
    [
      'Öğrenci verileri nerede saklanır?',
      'Varsayılan olarak EU-West bölgesinde; Enterprise müşterileri özel bir bölge seçebilir.',
    ],
    [
      'Tek oturum açmayı ve öğrenme platformumuzu destekliyor musunuz?',
      'Pro ve Enterprise, SAML 2.0, LTI 1.3 ve OneRoster ile bağlanır.',
    ],
    [
      'Yıl içinde koltuk ekleyebilir miyiz?',
      'Evet. Yeni koltuklar fatura döneminin kalanı için orantılı olarak faturalandırılır.',
    ],
  ],
  privacy: 'Gizlilik',
  terms: 'Koşullar',
  cookies: 'Çerezler',
  imprint: 'Künye',
};

const NL: PricingTexts = {
  ...EN,
  eyebrow: 'Prijzen',
  heading: ['Waar de marge meedenkt —', 'je betaalt naar je schaal.'],
  line: '14 dagen gratis proberen · alle prijzen excl. btw · 20% korting bij jaarlijkse betaling.',
  monthly: 'Maandelijks',
  annual: 'Jaarlijks',
  custom: 'op maat',
  perSeat: '/ plek / maand',
  billedYearly: 'jaarlijks gefactureerd als {{v}}€ / plek',
  billedMonthly: 'maandelijks gefactureerd',
  popular: 'Meest gekozen',
  signIn: 'Inloggen',
  compareTitle: 'Plannen vergelijken',
  feature: 'Functie',
  faqTitle: 'Vragen',
  plans: [
    {
      ...EN.plans[0],
      tagline: 'Voor kleine scholen of één klas',
      features: [
        '≤ 50 leerlingplekken',
        '2 uitgeversboeken inbegrepen',
        'Lumetra Tutor (basis)',
        'Ondersteuning per e-mail · 48u SLA',
        'KVKK + AVG basisnaleving',
      ],
      cta: 'Start 14 dagen gratis',
    },
    {
      ...EN.plans[1],
      tagline: 'Middelgrote school of uitgever',
      features: [
        'Onbeperkt leerlingen + docenten',
        'Onbeperkt boeken + contentstudio',
        'LTI 1.3 + SAML 2.0 + OneRoster',
        'AI-kostenbeheer + meerdere aanbieders',
        'Ouder- en coachpanelen',
        'SCORM + xAPI + QTI-export',
        'Chatondersteuning · 24u SLA',
      ],
      cta: 'Start Pro',
    },
    {
      ...EN.plans[2],
      tagline: 'Uitgeversgroep, ministerie, universiteit',
      features: [
        'Eigen regio (TR, EU-West, eigen K8s)',
        'DRM (Widevine + FairPlay)',
        'White label + eigen domein',
        'Hoge-beschikbaarheid-SLA 99,95%',
        'Eigen successmanager',
        'SOC 2 Type II + ISO 27001',
        'DPA, BAA, FERPA-addendum',
      ],
      cta: 'Neem contact op met sales',
    },
  ],
  compare: [
    ['Leerlingplekken', yes, yes, yes],
    ['Contentstudio voor uitgevers', no, yes, yes],
    ['PDF-wizard (structuur met AI)', no, yes, yes],
    ['Lumetra Tutor streaming', yes, yes, yes],
    ['LTI 1.3 / SAML 2.0', no, yes, yes],
    ['OneRoster + Clever', no, yes, yes],
    ['SCORM 2004 + xAPI-export', no, yes, yes],
    ['Ouder- en coachdashboards', no, yes, yes],
    ['Widevine DRM + HLS', no, no, yes],
    ['Eigen regio / white label', no, no, yes],
    ['SOC 2 Type II', no, no, yes],
  ],
  faq: [
    [
      'Hoe worden we gefactureerd?',
      'Maandelijks of jaarlijks, per bankoverschrijving, in euro. De factuur volgt het factuurland van je school of bedrijf, met btw waar die geldt.',
    ],
    [
      'Waar worden leerlinggegevens opgeslagen?',
      'Standaard in de regio EU-West; Enterprise-klanten kunnen een eigen regio kiezen.',
    ],
    [
      'Ondersteunen jullie single sign-on en ons leerplatform?',
      'Pro en Enterprise koppelen via SAML 2.0, LTI 1.3 en OneRoster.',
    ],
    [
      'Kunnen we in de loop van het jaar plekken toevoegen?',
      'Ja. Nieuwe plekken worden naar rato gefactureerd voor de rest van de factuurperiode.',
    ],
  ],
  privacy: 'Privacy',
  terms: 'Voorwaarden',
  cookies: 'Cookies',
  imprint: 'Colofon',
};

/** The texts for a language: Turkish, Dutch, or English for every other one. */
export function pricingTexts(lang: string): PricingTexts {
  return lang === 'tr' ? TR : lang === 'nl' ? NL : EN;
}
