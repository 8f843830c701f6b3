import type { LegalSet } from './legal-documents';

const updated = '2026-10-14';
const contact = '<a href="mailto:privacy@quillara.example">privacy@quillara.example</a>';

/** The English legal documents. */
export const LEGAL_EN: LegalSet = {
  privacy: {
    title: 'Privacy Policy (GDPR)',
    updated,
    sections: [
      {
        h: '1. Controller',
        body: [
          '<strong>Quillara Learning B.V.</strong>, Herengracht 412, 1017 BX Amsterdam, the Netherlands, is the controller for the personal data processed when you use Quillara.',
          `Our data protection officer can be reached at ${contact}.`,
          '<small>Where a school or publisher runs a workspace on Quillara, that organisation is the controller for its learners’ data and we act as its processor under a data processing agreement.</small>',
        ],
      },
      {
        h: '2. Categories of Data',
        body: [
          'Account data (name, e-mail address, role, workspace memberships), learning data (answers, progress, notes, bookmarks), messages you send, and technical data (device type, app version, error reports).',
          'Questions you put to the AI tutor are processed together with the page you are reading. We do not use them to train general-purpose models.',
        ],
      },
      {
        h: '3. Legal Bases',
        body: [
          'Performance of a contract (Art. 6(1)(b) GDPR) for providing the service; legitimate interests (Art. 6(1)(f)) for security and product improvement; consent (Art. 6(1)(a)) for optional notifications.',
          'For learners under 16, a school’s or parent’s consent applies as required by Art. 8 GDPR and the Dutch implementation act.',
        ],
      },
      {
        h: '4. Retention',
        body: [
          'Account and learning data are kept while the account exists and deleted within 30 days after the account is closed. Backups are overwritten within 90 days.',
          'Invoicing records are kept for seven years as required by Dutch tax law.',
        ],
      },
      {
        h: '5. Sub-processors',
        body: [
          'Hosting and databases in data centres within the European Union; e-mail delivery; AI language-model providers bound by data processing agreements and EU standard contractual clauses.',
          `The current list of sub-processors is available on request at ${contact}.`,
        ],
      },
      {
        h: '6. Your Rights',
        body: [
          'You may access, correct, export or delete your data, object to processing, and withdraw consent at any time. Most of this is available in the app under <strong>Account &amp; privacy</strong>.',
          'You may also complain to the Dutch Data Protection Authority (Autoriteit Persoonsgegevens).',
        ],
      },
      {
        h: '7. Security',
        body: [
          'Connections are encrypted, passwords are stored only as salted hashes, access is logged and limited to the staff who need it, and the desktop app keeps its session keys in the operating system’s credential store.',
        ],
      },
    ],
  },
  terms: {
    title: 'Terms of Service',
    updated,
    sections: [
      {
        h: '1. Parties',
        body: [
          'These terms apply between <strong>Quillara Learning B.V.</strong> (“we”) and every person or organisation that uses Quillara (“you”).',
        ],
      },
      {
        h: '2. Service',
        body: [
          'Quillara lets publishers turn books into interactive courses, lets schools and teachers run classes on them, and lets learners study with an AI tutor beside the text.',
          'AI answers can be wrong. They support learning and do not replace a teacher’s judgement.',
        ],
      },
      {
        h: '3. Intellectual Property',
        body: [
          'Books and questions remain the property of their publishers. You receive a personal, non-transferable right to use the content your licence covers.',
          'The Quillara software and brand belong to us.',
        ],
      },
      {
        h: '4. Obligations',
        body: [
          'Keep your password secret, do not share accounts, do not copy or redistribute licensed content, and do not misuse the AI tutor to produce unlawful material.',
        ],
      },
      {
        h: '5. Pricing + Distance Selling',
        body: [
          'Prices are shown before you order and include VAT where it applies. Consumers may withdraw from a purchase within 14 days unless they asked for the digital content to be delivered at once and acknowledged losing this right.',
        ],
      },
      {
        h: '6. Limitation of Liability',
        body: [
          'Our liability is limited to direct damage and to the amount you paid in the twelve months before the event, except in cases of intent or gross negligence.',
        ],
      },
      {
        h: '7. Law + Jurisdiction',
        body: [
          'Dutch law applies. Disputes are brought before the competent court in Amsterdam; consumers keep the protection of the law of their country of residence.',
        ],
      },
    ],
  },
  cookies: {
    title: 'Cookie Policy (Dutch Cookiewet, Art. 11.7a)',
    updated,
    sections: [
      {
        h: '1. Categories',
        body: [
          '<strong>Strictly necessary:</strong> sign-in session and security cookies. They need no consent.',
          '<strong>Preferences:</strong> your language, dark mode and layout are kept in your device’s local storage, not in cookies.',
          'We use no advertising or tracking cookies.',
        ],
      },
      {
        h: '2. Third parties',
        body: [
          'No third party sets cookies through Quillara. Type families and scripts are served from our own servers.',
        ],
      },
      {
        h: '3. Management',
        body: [
          'You can delete cookies and local storage in your browser’s settings at any time. Deleting the session cookie signs you out.',
        ],
      },
    ],
  },
  imprint: {
    title: 'Imprint',
    updated,
    sections: [
      {
        h: 'Company',
        body: [
          '<strong>Quillara Learning B.V.</strong><br />Herengracht 412, 1017 BX Amsterdam, the Netherlands',
          'Chamber of Commerce (KvK): 00000000 · VAT: NL000000000B01',
          'E-mail: <a href="mailto:hello@quillara.example">hello@quillara.example</a>',
        ],
      },
      {
        h: 'Jurisdiction',
        body: ['Dutch law; court of Amsterdam.'],
      },
      {
        h: '⚠ Draft Notice',
        body: [
          '<small>These documents are drafts prepared for the product and must be reviewed by the operator’s legal counsel before publication.</small>',
        ],
      },
    ],
  },
};
