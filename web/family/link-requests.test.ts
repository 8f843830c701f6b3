import { TestBed } from '@angular/core/testing';
import { describe, expect, it } from 'vitest';

import { fakeI18n, tCompact } from '../core/testing';
import { I18nService } from '../core/i18n.service';
import { FamilyApi, LinkRequest } from './family-api';
import { LinkRequestsComponent } from './link-requests';

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

async function render(
  requests: LinkRequest[],
  answer: (id: string, accept: boolean) => Promise<void>,
) {
  const calls: string[] = [];
  TestBed.configureTestingModule({
    providers: [
      { provide: I18nService, useValue: fakeI18n(tCompact) },
      {
        provide: FamilyApi,
        useValue: {
          linkRequests: async () => requests,
          answerLinkRequest: async (id: string, accept: boolean) => {
            calls.push(`${accept ? 'accept' : 'decline'} ${id}`);
            await answer(id, accept);
          },
        },
      },
    ],
  });
  const fixture = TestBed.createComponent(LinkRequestsComponent);
  await settle();
  fixture.detectChanges();
  const host = fixture.nativeElement as HTMLElement;
  const cards = () => [...host.querySelectorAll<HTMLElement>('[data-testid=link-request]')];
  const click = async (card: HTMLElement, testId: string) => {
    card.querySelector<HTMLButtonElement>(`[data-testid=${testId}]`)!.click();
    await settle();
    fixture.detectChanges();
  };
  return { host, cards, click, calls };
}

const PARENTS = [
  { guardianId: 'u-p1', displayName: 'Pat Lee' },
  { guardianId: 'u-p2', displayName: 'Kim Ng' },
];

describe('LinkRequestsComponent', () => {
  it('shows each waiting parent, and an answered request leaves the list', async () => {
    const view = await render(PARENTS, async () => undefined);
    expect(view.cards().map((card) => card.textContent)).toEqual([
      expect.stringContaining('Pat Lee'),
      expect.stringContaining('Kim Ng'),
    ]);
    await view.click(view.cards()[0], 'link-accept');
    await view.click(view.cards()[0], 'link-decline');
    expect(view.calls).toEqual(['accept u-p1', 'decline u-p2']);
    expect(view.cards()).toEqual([]);
  });

  it('keeps a request whose answer failed and says so', async () => {
    const view = await render(PARENTS.slice(0, 1), async () => {
      throw new Error('offline');
    });
    await view.click(view.cards()[0], 'link-accept');
    expect(view.cards()).toHaveLength(1);
    expect(view.host.querySelector('[role=alert]')?.textContent).toContain('family.requestFailed');
  });
});
