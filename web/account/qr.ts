import qrcode from 'qrcode-generator';

/** A QR code as one SVG path over a square of `size` modules (a quiet zone of 2 included). */
export interface QrPath {
  size: number;
  path: string;
}

const QUIET = 2;

/** The enrolment address drawn by the bundled encoder, one unit square per dark module. */
export function qrPath(data: string): QrPath {
  const qr = qrcode(0, 'M');
  qr.addData(data);
  qr.make();
  const count = qr.getModuleCount();
  let path = '';
  for (let row = 0; row < count; row++) {
    for (let col = 0; col < count; col++) {
      if (qr.isDark(row, col)) path += `M${col + QUIET} ${row + QUIET}h1v1h-1z`;
    }
  }
  return { size: count + 2 * QUIET, path };
}
