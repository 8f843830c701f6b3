import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { I18nService } from '../i18n.service';
import { CheckFieldComponent } from './check-field';
import { DateFieldComponent } from './date-field';
import { FileDropFieldComponent } from './file-drop-field';
import { NumberFieldComponent, numberValue } from './number-field';
import { PasswordFieldComponent } from './password-field';
import { SelectFieldComponent, SelectOption } from './select-field';
import { TextFieldComponent } from './text-field';
import { TextareaFieldComponent } from './textarea-field';

const OPTIONS: SelectOption[] = [
  { value: 'p1', label: 'Walls', group: '1. Cells' },
  { value: 'p2', label: 'Nuclei', group: '1. Cells' },
  { value: 'p3', label: 'Roots', group: '2. Plants' },
];

@Component({
  imports: [
    TextFieldComponent,
    PasswordFieldComponent,
    SelectFieldComponent,
    TextareaFieldComponent,
    NumberFieldComponent,
    DateFieldComponent,
    CheckFieldComponent,
    FileDropFieldComponent,
  ],
  template: `
    <lmt-text-field fieldId="f-name" label="f.name" [(value)]="name" />
    <lmt-text-field fieldId="f-search" ariaLabel="f.search" type="search" [(value)]="query" />
    <lmt-password-field fieldId="f-pw" label="f.pw" [(value)]="pw" />
    <lmt-select-field
      fieldId="f-page"
      label="f.page"
      placeholder="f.pick"
      [options]="options"
      [(value)]="page"
    />
    <lmt-textarea-field fieldId="f-note" label="f.note" [maxLength]="10" [(value)]="note" />
    <lmt-text-field fieldId="f-title" label="f.title" [maxLength]="5" [(value)]="title" />
    <lmt-text-field fieldId="f-rename" ariaLabel="f.rename" onChange current [(value)]="renamed" />
    <lmt-text-field
      fieldId="f-code"
      label="f.code"
      code
      [normalize]="digits"
      [params]="{ n: 6 }"
      [(value)]="pin"
    />
    <lmt-select-field
      fieldId="f-kind"
      ariaLabel="f.kind"
      translate
      [options]="kinds"
      [(value)]="kind"
    />
    <lmt-number-field
      fieldId="f-score"
      ariaLabel="f.score"
      [min]="0"
      [max]="100"
      [(value)]="score"
    />
    <lmt-number-field fieldId="f-qpp" label="f.qpp" onChange [(value)]="qpp" />
    <lmt-date-field fieldId="f-day" label="f.day" [(value)]="day" />
    <lmt-date-field fieldId="f-at" type="time" label="f.at" optional [(value)]="at" />
    <lmt-check-field class="row" testId="f-only" [(checked)]="only"
      ><span>f.only</span></lmt-check-field
    >
    <lmt-check-field type="radio" name="f-right" ariaLabel="f.right" [ariaParams]="{ n: 1 }" />
    <lmt-file-drop-field
      label="f.drop"
      accept=".pdf"
      testId="f-drop"
      fileTestId="f-file"
      (chosen)="files.push($event.name)"
    />
  `,
})
class FormHost {
  readonly name = signal('Ada');
  readonly query = signal('');
  readonly pw = signal('');
  readonly page = signal('');
  readonly note = signal('hi');
  readonly title = signal('');
  readonly renamed = signal('Cells');
  readonly pin = signal('');
  readonly kind = signal('exam');
  readonly score = signal<number | null>(70);
  readonly qpp = signal<number | null>(2);
  readonly day = signal('2026-03-14');
  readonly at = signal('');
  readonly only = signal(false);
  readonly files: string[] = [];
  readonly options = OPTIONS;
  readonly kinds: SelectOption[] = [
    { value: 'event', label: 'kind.event' },
    { value: 'exam', label: 'kind.exam', params: { n: 2 } },
  ];
  readonly digits = (text: string) => text.replace(/\D/g, '').slice(0, 6);
}

function render() {
  TestBed.configureTestingModule({
    providers: [
      {
        provide: I18nService,
        useValue: {
          lang: () => 'en',
          t: (key: string, p?: Record<string, unknown>) => (p ? `${key}${JSON.stringify(p)}` : key),
        },
      },
    ],
  });
  const fixture = TestBed.createComponent(FormHost);
  fixture.detectChanges();
  const host = fixture.nativeElement as HTMLElement;
  const field = <E extends HTMLElement>(id: string) => host.querySelector<E>(`#${id}`)!;
  const type = (id: string, value: string, event = 'input') => {
    const element = field<HTMLInputElement>(id);
    element.value = value;
    element.dispatchEvent(new Event(event));
    fixture.detectChanges();
  };
  return { fixture, host, field, type, page: fixture.componentInstance };
}

describe('form fields', () => {
  it('bind their values both ways, each labelled or named', () => {
    const { host, field, type, page, fixture } = render();
    expect(field<HTMLInputElement>('f-name').value).toBe('Ada');
    expect(host.querySelector('label[for=f-name]')?.textContent?.trim()).toBe('f.name');
    expect(field('f-search').getAttribute('aria-label')).toBe('f.search');
    expect(host.querySelector('label[for=f-search]')).toBeNull();

    type('f-name', 'Grace');
    type('f-pw', 'secret');
    type('f-page', 'p3', 'change');
    expect([page.name(), page.pw(), page.page()]).toEqual(['Grace', 'secret', 'p3']);

    page.name.set('Ada');
    fixture.detectChanges();
    expect(field<HTMLInputElement>('f-name').value).toBe('Ada');
  });

  it('show and hide a password without renaming the field', () => {
    const { host, field, fixture } = render();
    const toggle = host.querySelector<HTMLButtonElement>('[aria-controls=f-pw]')!;
    expect(field<HTMLInputElement>('f-pw').type).toBe('password');
    toggle.click();
    fixture.detectChanges();
    expect(field<HTMLInputElement>('f-pw').type).toBe('text');
    expect(toggle.getAttribute('aria-pressed')).toBe('true');
    expect(toggle.textContent?.trim()).toBe('form.hide');
    expect(host.querySelector('label[for=f-pw]')?.textContent?.trim()).toBe('f.pw');
  });

  it('group select options in order under their headings, after the placeholder', () => {
    const { field } = render();
    const select = field<HTMLSelectElement>('f-page');
    const groups = Array.from(select.querySelectorAll('optgroup')).map((group) => [
      group.label,
      Array.from(group.querySelectorAll('option')).map((option) => option.value),
    ]);
    expect(groups).toEqual([
      ['1. Cells', ['p1', 'p2']],
      ['2. Plants', ['p3']],
    ]);
    expect(select.options[0].disabled).toBe(true);
    expect(select.value).toBe('');
  });

  it('count the characters of a text area up to its limit', () => {
    const { host, field, type } = render();
    const counter = () => host.querySelector('.counter')?.textContent?.trim();
    expect(field('f-note').getAttribute('maxlength')).toBe('10');
    expect(counter()).toBe('2 / 10');
    type('f-note', 'hello you');
    expect(counter()).toBe('9 / 10');
  });

  it('cut text at its limit, and a code keeps only what it takes, left to right', () => {
    const { field, type, page, host } = render();
    expect(field('f-title').getAttribute('maxlength')).toBe('5');
    expect(field('f-name').hasAttribute('maxlength')).toBe(false);

    const code = field<HTMLInputElement>('f-code');
    type('f-code', '12a 34-5678');
    expect([code.value, page.pin()]).toEqual(['123456', '123456']);
    expect([code.dir, field<HTMLInputElement>('f-name').dir]).toEqual(['ltr', 'auto']);
    expect(host.querySelector('label[for=f-code]')?.textContent?.trim()).toBe('f.code{"n":6}');
  });

  it('commit a renamed title once it is changed, marking the current one', () => {
    const { field, type, page } = render();
    type('f-rename', 'Cell walls');
    expect(page.renamed()).toBe('Cells');
    type('f-rename', 'Cell walls', 'change');
    expect(page.renamed()).toBe('Cell walls');
    expect(field('f-rename').getAttribute('aria-current')).toBe('page');
    expect(field('f-name').hasAttribute('aria-current')).toBe(false);
  });

  it('name a select without a label and translate its options where asked', () => {
    const { host, field, type, page } = render();
    const select = field<HTMLSelectElement>('f-kind');
    expect(host.querySelector('label[for=f-kind]')).toBeNull();
    expect(select.getAttribute('aria-label')).toBe('f.kind');
    expect(Array.from(select.options).map((o) => o.textContent?.trim())).toEqual([
      'kind.event',
      'kind.exam{"n":2}',
    ]);
    expect(select.value).toBe('exam');
    type('f-kind', 'event', 'change');
    expect(page.kind()).toBe('event');
  });

  it('read numbers as numbers, empty or unreadable ones as null', () => {
    expect([numberValue('42'), numberValue(' 7.5 '), numberValue(''), numberValue(' ')]).toEqual([
      42,
      7.5,
      null,
      null,
    ]);
    const { field, type, page } = render();
    const score = field<HTMLInputElement>('f-score');
    expect([score.type, score.min, score.max, score.value]).toEqual(['number', '0', '100', '70']);
    expect(score.getAttribute('aria-label')).toBe('f.score');
    type('f-score', '85');
    expect(page.score()).toBe(85);
    type('f-score', '');
    expect(page.score()).toBeNull();

    // A field that commits on change ignores the keystrokes before it.
    type('f-qpp', '4');
    expect(page.qpp()).toBe(2);
    type('f-qpp', '4', 'change');
    expect(page.qpp()).toBe(4);
  });

  it("bind dates and times in the input's own form, marking optional ones", () => {
    const { host, field, type, page } = render();
    expect([field<HTMLInputElement>('f-day').type, field<HTMLInputElement>('f-day').value]).toEqual(
      ['date', '2026-03-14'],
    );
    expect(field<HTMLInputElement>('f-at').type).toBe('time');
    expect(host.querySelector('label[for=f-at]')?.textContent?.replace(/\s+/g, ' ').trim()).toBe(
      'f.at (misc.optional)',
    );
    type('f-at', '16:30');
    expect(page.at()).toBe('16:30');
  });

  it('tick a box from its label or from anywhere on its row, and name a bare one', () => {
    const { host, fixture, page } = render();
    const box = host.querySelector<HTMLInputElement>('[data-testid=f-only]')!;
    host.querySelector<HTMLElement>('lmt-check-field.row span')!.click();
    fixture.detectChanges();
    expect([box.checked, page.only()]).toEqual([true, true]);
    host.querySelector<HTMLElement>('lmt-check-field.row')!.click();
    fixture.detectChanges();
    expect([box.checked, page.only()]).toEqual([false, false]);

    const radio = host.querySelector<HTMLInputElement>('input[name=f-right]')!;
    expect([radio.type, radio.getAttribute('aria-label')]).toEqual(['radio', 'f.right{"n":1}']);
  });

  it('take a dropped or chosen file, and the same file again after it', () => {
    const { host, fixture, page } = render();
    const zone = host.querySelector<HTMLButtonElement>('[data-testid=f-drop]')!;
    const input = host.querySelector<HTMLInputElement>('[data-testid=f-file]')!;
    expect([input.type, input.accept, input.hidden]).toEqual(['file', '.pdf', true]);
    let opened = 0;
    input.click = () => opened++;
    zone.click();
    expect(opened).toBe(1);

    const pdf = new File(['%PDF'], 'water.pdf', { type: 'application/pdf' });
    const drag = (name: string) => {
      const event = new Event(name, { bubbles: true, cancelable: true });
      Object.assign(event, { dataTransfer: { files: [pdf] } });
      zone.dispatchEvent(event);
      fixture.detectChanges();
      return event;
    };
    expect(drag('dragover').defaultPrevented).toBe(true);
    expect(zone.classList.contains('hover')).toBe(true);
    expect(drag('drop').defaultPrevented).toBe(true);
    expect(zone.classList.contains('hover')).toBe(false);

    Object.defineProperty(input, 'files', { value: [pdf], configurable: true });
    input.dispatchEvent(new Event('change'));
    expect(page.files).toEqual(['water.pdf', 'water.pdf']);
  });
});
