import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { I18nService } from '../../core/i18n.service';
import { ChatMessage } from './tutor-rules';
import { TutorPanelComponent } from './tutor-panel';
import { TutorService } from './tutor.service';

function render() {
  const open = signal(false);
  const busy = signal(false);
  const messages = signal<ChatMessage[]>([]);
  const sent: string[] = [];
  const tutor = {
    open,
    busy,
    messages,
    toggle: () => open.update((value) => !value),
    send: (text: string) => {
      sent.push(text);
      return Promise.resolve();
    },
  };
  TestBed.configureTestingModule({
    providers: [
      { provide: TutorService, useValue: tutor },
      { provide: I18nService, useValue: { lang: () => 'en', t: (key: string) => key } },
    ],
  });
  const fixture = TestBed.createComponent(TutorPanelComponent);
  const host = fixture.nativeElement as HTMLElement;
  const view = () => {
    fixture.detectChanges();
    return host;
  };
  const panel = () => view().querySelector<HTMLElement>('[data-testid=tutor-panel]')!;
  const input = () => host.querySelector<HTMLInputElement>('input')!;
  const submit = () => host.querySelector<HTMLButtonElement>('button[type=submit]')!;
  const type = (text: string) => {
    input().value = text;
    input().dispatchEvent(new Event('input'));
    view();
  };
  return { view, panel, input, submit, type, open, busy, messages, sent };
}

describe('TutorPanelComponent', () => {
  it('opens from the floating button and is hidden from assistive technology while closed', () => {
    const { view, panel } = render();
    expect(panel().getAttribute('aria-hidden')).toBe('true');
    expect(panel().inert).toBe(true);
    view().querySelector<HTMLButtonElement>('[data-testid=tutor-open]')!.click();
    expect(panel().getAttribute('aria-hidden')).toBeNull();
    expect(panel().classList).toContain('open');
    expect(view().querySelector('[data-testid=tutor-open]')).toBeNull();
    expect(panel().querySelector('.close')?.getAttribute('aria-label')).toBe('notif.perm.close');
  });

  it('shows the reply as it streams in, with the cursor while pending and a dashed offline note', () => {
    const { panel, messages } = render();
    expect(panel().querySelector('.log')?.textContent).toContain('tutor.empty');
    messages.set([
      { role: 'user', content: 'Why?' },
      { role: 'assistant', content: 'Hel', pending: true },
    ]);
    expect(panel().querySelector('.msg.assistant')?.textContent).toBe('Hel');
    expect(panel().querySelector('.msg.assistant .cursor')).not.toBeNull();
    messages.set([
      { role: 'user', content: 'Why?' },
      { role: 'assistant', content: 'Hello', pending: true },
    ]);
    expect(panel().querySelector('.msg.assistant')?.textContent).toBe('Hello');
    messages.set([
      { role: 'user', content: 'Why?' },
      { role: 'assistant', content: 'From the book\n\ntutor.offline', offline: true },
    ]);
    const reply = panel().querySelector('.msg.assistant');
    expect(reply?.classList).toContain('offline');
    expect(reply?.querySelector('.cursor')).toBeNull();
    expect(panel().querySelector('.msg.user')?.textContent?.trim()).toBe('Why?');
  });

  it('sends the trimmed question and empties the input; nothing blank or while busy', () => {
    const { view, input, submit, type, busy, sent } = render();
    type('   ');
    expect(submit().disabled).toBe(true);
    type('  What is osmosis? ');
    submit().click();
    view();
    expect(sent).toEqual(['What is osmosis?']);
    expect(input().value).toBe('');
    busy.set(true);
    type('Another');
    view();
    expect(input().disabled).toBe(true);
    expect(submit().disabled).toBe(true);
    submit().form!.dispatchEvent(new Event('submit', { cancelable: true }));
    expect(sent).toHaveLength(1);
  });
});
