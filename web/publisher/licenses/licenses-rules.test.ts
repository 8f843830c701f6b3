import { describe, expect, it } from 'vitest';

import {
  SeatLicense,
  licenseState,
  licenseTotals,
  seatPercent,
  splitAddresses,
} from './licenses-rules';

const NOW = Date.parse('2026-06-01T00:00:00Z');

function license(over: Partial<SeatLicense>): SeatLicense {
  return {
    id: 'l',
    schoolName: 'School',
    schoolTenantId: 't-a',
    bookTitle: 'Book',
    status: 'active',
    validFrom: '2026-01-01T00:00:00Z',
    validUntil: '2026-12-31T00:00:00Z',
    seatsUsed: 10,
    seatsTotal: 40,
    ...over,
  };
}

describe('licences', () => {
  it.each([
    ['active', '2026-12-31T00:00:00Z', 'active'],
    ['active', '2026-05-31T00:00:00Z', 'expired'],
    ['paused', '2026-12-31T00:00:00Z', 'paused'],
    ['expired', '2026-12-31T00:00:00Z', 'expired'],
    ['archived', '2026-12-31T00:00:00Z', 'paused'],
  ])('a stored %s licence ending %s shows as %s', (status, validUntil, shown) => {
    expect(licenseState(license({ status, validUntil }), NOW)).toBe(shown);
  });

  it('totals only active licences and counts an organisation once', () => {
    const totals = licenseTotals(
      [
        license({ id: 'a', seatsUsed: 10, seatsTotal: 40 }),
        license({ id: 'b', seatsUsed: 5, seatsTotal: 30 }),
        license({ id: 'c', schoolTenantId: 't-b', seatsUsed: 1, seatsTotal: 2 }),
        license({ id: 'd', validUntil: '2026-01-02T00:00:00Z', seatsUsed: 99, seatsTotal: 99 }),
        license({ id: 'e', status: 'paused', seatsUsed: 7, seatsTotal: 7 }),
      ],
      NOW,
    );
    expect(totals).toEqual({ active: 3, schools: 2, seatsUsed: 16, seatsTotal: 72 });
  });

  it('fills the seat bar up to full, and leaves it empty without seats', () => {
    expect(seatPercent(10, 40)).toBe(25);
    expect(seatPercent(50, 40)).toBe(100);
    expect(seatPercent(3, 0)).toBe(0);
  });

  it('splits typed addresses at blanks, commas, semicolons and line breaks', () => {
    expect(splitAddresses(' a@x.test, b@x.test ;c@x.test\n d@x.test \n')).toEqual([
      'a@x.test',
      'b@x.test',
      'c@x.test',
      'd@x.test',
    ]);
  });
});
