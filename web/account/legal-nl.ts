import type { LegalSet } from './legal-documents';

const updated = '2026-10-14';
const contact = '<a href="mailto:privacy@quillara.example">privacy@quillara.example</a>';

/** The Dutch legal documents. */
export const LEGAL_NL: LegalSet = {
  privacy: {
    title: 'Privacyverklaring (AVG)',
    updated,
    sections: [
      {
        h: '1. Verwerkingsverantwoordelijke',
        body: [
          '<strong>Quillara Learning B.V.</strong>, Herengracht 412, 1017 BX Amsterdam, is verwerkingsverantwoordelijke voor de persoonsgegevens die worden verwerkt wanneer je Quillara gebruikt.',
          `Onze functionaris gegevensbescherming is bereikbaar via ${contact}.`,
          '<small>Wanneer een school of uitgeverij een werkruimte op Quillara beheert, is die organisatie verwerkingsverantwoordelijke voor de gegevens van haar leerlingen en treden wij op als verwerker op grond van een verwerkersovereenkomst.</small>',
        ],
      },
      {
        h: '2. Categorieën gegevens',
        body: [
          'Accountgegevens (naam, e-mailadres, rol, lidmaatschappen van werkruimtes), leergegevens (antwoorden, voortgang, notities, bladwijzers), berichten die je verstuurt en technische gegevens (apparaattype, app-versie, foutmeldingen).',
          'Vragen aan de AI-tutor worden samen met de pagina die je leest verwerkt. We gebruiken ze niet om algemene modellen te trainen.',
        ],
      },
      {
        h: '3. Rechtsgronden',
        body: [
          'Uitvoering van een overeenkomst (art. 6 lid 1 sub b AVG) voor het leveren van de dienst; gerechtvaardigd belang (sub f) voor beveiliging en productverbetering; toestemming (sub a) voor optionele meldingen.',
          'Voor leerlingen jonger dan 16 jaar geldt de toestemming van de school of ouder zoals vereist door art. 8 AVG en de Uitvoeringswet AVG.',
        ],
      },
      {
        h: '4. Bewaartermijnen',
        body: [
          'Account- en leergegevens bewaren we zolang het account bestaat en verwijderen we binnen 30 dagen na opheffing. Back-ups worden binnen 90 dagen overschreven.',
          'Factuurgegevens bewaren we zeven jaar, zoals de fiscale bewaarplicht voorschrijft.',
        ],
      },
      {
        h: '5. Subverwerkers',
        body: [
          'Hosting en databases in datacenters binnen de Europese Unie; verzending van e-mail; aanbieders van AI-taalmodellen, gebonden aan verwerkersovereenkomsten en EU-modelcontractbepalingen.',
          `De actuele lijst van subverwerkers is op verzoek verkrijgbaar via ${contact}.`,
        ],
      },
      {
        h: '6. Jouw rechten',
        body: [
          'Je kunt je gegevens inzien, corrigeren, exporteren of laten verwijderen, bezwaar maken tegen verwerking en toestemming altijd intrekken. Het meeste daarvan vind je in de app onder <strong>Account &amp; privacy</strong>.',
          'Je kunt ook een klacht indienen bij de Autoriteit Persoonsgegevens.',
        ],
      },
      {
        h: '7. Beveiliging',
        body: [
          'Verbindingen zijn versleuteld, wachtwoorden worden alleen als gezouten hashes opgeslagen, toegang wordt gelogd en beperkt tot medewerkers die die nodig hebben, en de desktop-app bewaart zijn sessiesleutels in de sleutelopslag van het besturingssysteem.',
        ],
      },
    ],
  },
  terms: {
    title: 'Algemene Voorwaarden',
    updated,
    sections: [
      {
        h: '1. Partijen',
        body: [
          'Deze voorwaarden gelden tussen <strong>Quillara Learning B.V.</strong> (“wij”) en iedere persoon of organisatie die Quillara gebruikt (“jij”).',
        ],
      },
      {
        h: '2. Dienst',
        body: [
          'Met Quillara maken uitgeverijen van boeken interactieve cursussen, geven scholen en docenten er les mee en studeren leerlingen met een AI-tutor naast de tekst.',
          'AI-antwoorden kunnen onjuist zijn. Ze ondersteunen het leren en vervangen het oordeel van een docent niet.',
        ],
      },
      {
        h: '3. Intellectueel eigendom',
        body: [
          'Boeken en vragen blijven eigendom van hun uitgevers. Je krijgt een persoonlijk, niet-overdraagbaar recht om de inhoud te gebruiken die onder je licentie valt.',
          'De Quillara-software en het merk zijn van ons.',
        ],
      },
      {
        h: '4. Verplichtingen',
        body: [
          'Houd je wachtwoord geheim, deel geen accounts, kopieer of verspreid geen gelicentieerde inhoud en gebruik de AI-tutor niet om onrechtmatig materiaal te maken.',
        ],
      },
      {
        h: '5. Prijzen + Koop op afstand',
        body: [
          'Prijzen worden vóór de bestelling getoond en zijn inclusief btw waar die van toepassing is. Consumenten kunnen een aankoop binnen 14 dagen herroepen, tenzij zij om directe levering van de digitale inhoud vroegen en erkenden dit recht daarmee te verliezen.',
        ],
      },
      {
        h: '6. Beperking van aansprakelijkheid',
        body: [
          'Onze aansprakelijkheid is beperkt tot directe schade en tot het bedrag dat je in de twaalf maanden vóór de gebeurtenis hebt betaald, behalve bij opzet of grove schuld.',
        ],
      },
      {
        h: '7. Recht + Bevoegde rechter',
        body: [
          'Nederlands recht is van toepassing. Geschillen worden voorgelegd aan de bevoegde rechter in Amsterdam; consumenten behouden de bescherming van het recht van hun woonland.',
        ],
      },
    ],
  },
  cookies: {
    title: 'Cookiebeleid (Cookiewet, Art. 11.7a)',
    updated,
    sections: [
      {
        h: '1. Categorieën',
        body: [
          '<strong>Strikt noodzakelijk:</strong> sessie- en beveiligingscookies. Hiervoor is geen toestemming nodig.',
          '<strong>Voorkeuren:</strong> je taal, donkere modus en indeling worden in de lokale opslag van je apparaat bewaard, niet in cookies.',
          'We gebruiken geen advertentie- of trackingcookies.',
        ],
      },
      {
        h: '2. Derden',
        body: [
          'Geen enkele derde plaatst cookies via Quillara. Lettertypen en scripts komen van onze eigen servers.',
        ],
      },
      {
        h: '3. Beheer',
        body: [
          'Je kunt cookies en lokale opslag altijd verwijderen in de instellingen van je browser. Wie de sessiecookie verwijdert, wordt afgemeld.',
        ],
      },
    ],
  },
  imprint: {
    title: 'Impressum',
    updated,
    sections: [
      {
        h: 'Bedrijf',
        body: [
          '<strong>Quillara Learning B.V.</strong><br />Herengracht 412, 1017 BX Amsterdam',
          'KvK: 00000000 · Btw: NL000000000B01',
          'E-mail: <a href="mailto:hello@quillara.example">hello@quillara.example</a>',
        ],
      },
      {
        h: 'Bevoegdheid',
        body: ['Nederlands recht; rechtbank Amsterdam.'],
      },
      {
        h: '⚠ Conceptvermelding',
        body: [
          '<small>Deze documenten zijn concepten die voor het product zijn opgesteld en moeten vóór publicatie door de juridisch adviseur van de exploitant worden beoordeeld.</small>',
        ],
      },
    ],
  },
};
