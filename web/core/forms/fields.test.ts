import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { I18nService } from '../i18n.service';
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
  `,
})
class FormHost {
  readonly name = signal('Ada');
  readonly query = signal('');
  readonly pw = signal('');
  readonly page = signal('');
  readonly note = signal('hi');
  readonly options = OPTIONS;
}

function render() {
  TestBed.configureTestingModule({
    providers: [{ provide: I18nService, useValue: { lang: () => 'en', t: (key: string) => key } }],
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
});
