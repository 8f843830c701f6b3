import { Component } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { I18nService } from '../i18n.service';
import { RetryCardComponent } from './retry-card';

@Component({
  imports: [RetryCardComponent],
  template: `
    <lmt-retry-card
      heading="market.loadFailedTitle"
      message="market.loadFailed"
      testId="failed"
      (retry)="retries = retries + 1"
    />
    <lmt-retry-card message="pub.common.loadFailed" testId="plain" />
  `,
})
class Host {
  retries = 0;
}

describe('RetryCardComponent', () => {
  it('names what failed above the reason where given, and loads again on the button', () => {
    TestBed.configureTestingModule({
      providers: [{ provide: I18nService, useValue: { t: (key: string) => `<${key}>` } }],
    });
    const fixture = TestBed.createComponent(Host);
    fixture.detectChanges();
    const el = fixture.nativeElement as HTMLElement;
    const failed = el.querySelector('[data-testid=failed]')!;
    expect(failed.querySelector('strong')!.textContent).toBe('<market.loadFailedTitle>');
    expect(failed.textContent!.replace(/\s+/g, ' ').trim()).toBe(
      '<market.loadFailedTitle> <market.loadFailed>',
    );
    expect(el.querySelector('[data-testid=plain] strong')).toBeNull();
    el.querySelector<HTMLButtonElement>('[data-testid=retry]')!.click();
    expect(fixture.componentInstance.retries).toBe(1);
  });
});
