import { parseTime } from '../../core/backend';
import { MultilingualText } from '../../core/languages';

export type LicenseState = 'active' | 'paused' | 'expired';

/** A school's seat licence for one book, as listed. */
export interface SeatLicense {
  id: string;
  schoolName: string;
  schoolTenantId: string;
  bookTitle: MultilingualText;
  status: string;
  validFrom: string;
  validUntil: string;
  seatsUsed: number;
  seatsTotal: number;
}

/** The state shown: a stored "active" licence past its end is expired; unknown means paused. */
export function licenseState(license: SeatLicense, now: number): LicenseState {
  if (license.status === 'active' && parseTime(license.validUntil) < now) return 'expired';
  if (license.status === 'active' || license.status === 'expired') return license.status;
  return 'paused';
}

export interface LicenseTotals {
  active: number;
  schools: number;
  seatsUsed: number;
  seatsTotal: number;
}

/** Figures over the licences shown as active; an organisation counts once. */
export function licenseTotals(licenses: readonly SeatLicense[], now: number): LicenseTotals {
  const active = licenses.filter((l) => licenseState(l, now) === 'active');
  return {
    active: active.length,
    schools: new Set(active.map((l) => l.schoolTenantId)).size,
    seatsUsed: active.reduce((sum, l) => sum + l.seatsUsed, 0),
    seatsTotal: active.reduce((sum, l) => sum + l.seatsTotal, 0),
  };
}

/** How full the seat bar is, 0 to 100. */
export function seatPercent(used: number, total: number): number {
  return total > 0 ? Math.min(100, (used / total) * 100) : 0;
}

/** Addresses typed apart by blanks, commas, semicolons or line breaks. */
export function splitAddresses(typed: string): string[] {
  return typed
    .split(/[\s,;]+/)
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '');
}
