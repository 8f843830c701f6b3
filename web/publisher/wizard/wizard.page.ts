import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { RouterLink } from '@angular/router';

import { AuditLog } from '../../core/audit-log';
import { AuthService } from '../../core/auth.service';
import { ErrorLineComponent } from '../../core/forms/error-line';
import { FileDropFieldComponent } from '../../core/forms/file-drop-field';
import { NumberFieldComponent } from '../../core/forms/number-field';
import { SelectFieldComponent, SelectOption } from '../../core/forms/select-field';
import { TextFieldComponent } from '../../core/forms/text-field';
import { I18nService } from '../../core/i18n.service';
import { RouteAvailablePipe } from '../../core/routing/available-routes';
import { TranslatePipe } from '../../core/t.pipe';
import { ImportResult } from '../shared/studio-records';
import { WizardApi } from './wizard-api';
import {
  PDF_LANGUAGES,
  WIZARD_STEPS,
  WizardStep,
  importErrorKey,
  importMeta,
  pdfProblem,
  sizeText,
} from './wizard-rules';

function declarable(code: string): string {
  return PDF_LANGUAGES.some((language) => language.code === code) ? code : '';
}

interface LogEntry {
  /** Translation key. */
  key: string;
  params?: Record<string, unknown>;
  error: boolean;
}

/**
 * Turns one PDF into a new book in four steps: choose the file, give its
 * details, wait for the one long import, review what was created.
 */
@Component({
  selector: 'lmt-book-wizard',
  imports: [
    FileDropFieldComponent,
    NumberFieldComponent,
    RouterLink,
    TranslatePipe,
    RouteAvailablePipe,
    TextFieldComponent,
    SelectFieldComponent,
    ErrorLineComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrls: [
    '../../core/ui/dashboard-page.css',
    '../shared/studio-tools.css',
    './wizard.page.css',
  ],
  templateUrl: './wizard.page.html',
})
export default class BookWizardPage {
  private readonly api = inject(WizardApi);
  private readonly audit = inject(AuditLog);
  private readonly auth = inject(AuthService);
  private readonly i18n = inject(I18nService);

  protected readonly steps = WIZARD_STEPS;
  protected readonly step = signal<WizardStep>('upload');
  protected readonly file = signal<File | null>(null);
  protected readonly log = signal<readonly LogEntry[]>([]);
  protected readonly result = signal<ImportResult | null>(null);
  protected readonly error = signal('');

  protected readonly titleEn = signal('');
  protected readonly titleNl = signal('');
  protected readonly titleTr = signal('');
  /** The user's own language when a PDF can be declared in it, else detection. */
  protected readonly lang = signal(declarable(this.auth.user()?.locale ?? ''));
  protected readonly courseCode = signal('');
  protected readonly qpp = signal(1);

  protected readonly stepIndex = computed(() =>
    this.steps.findIndex((step) => step.id === this.step()),
  );
  protected readonly fileSize = computed(() => {
    const file = this.file();
    return file ? sizeText(file.size, this.i18n.lang()) : '';
  });
  protected readonly languageOptions = computed<SelectOption[]>(() => [
    { value: '', label: this.i18n.t('wizard.autoDetect') },
    ...PDF_LANGUAGES.map((language) => ({ value: language.code, label: language.name })),
  ]);

  protected take(file: File): void {
    const problem = pdfProblem(file);
    this.error.set(problem ?? '');
    if (!problem) this.file.set(file);
  }

  protected toMeta(): void {
    this.error.set('');
    this.step.set('meta');
  }

  protected toUpload(): void {
    this.step.set('upload');
  }

  /** Back to the details after a failure; the reason stays shown under them. */
  protected back(): void {
    this.step.set('meta');
  }

  protected setQpp(n: number | null): void {
    this.qpp.set(n === null ? 0 : Math.min(5, Math.max(0, Math.round(n))));
  }

  protected async generate(): Promise<void> {
    const file = this.file();
    if (!file) {
      this.error.set('wizard.err.noFile');
      this.step.set('upload');
      return;
    }
    this.error.set('');
    this.step.set('running');
    this.log.set([
      { key: 'wizard.log.upload', params: { size: this.fileSize() }, error: false },
      { key: 'wizard.log.wait', error: false },
    ]);
    const meta = importMeta({
      titleEn: this.titleEn(),
      titleNl: this.titleNl(),
      titleTr: this.titleTr(),
      lang: this.lang(),
      courseCode: this.courseCode(),
      questionsPerPage: this.qpp(),
    });
    let result: ImportResult;
    try {
      result = await this.api.importPdf(file, meta);
    } catch (error) {
      const key = importErrorKey(error);
      this.log.update((log) => [...log, { key, error: true }]);
      this.error.set(key);
      return;
    }
    this.result.set(result);
    this.log.update((log) => [...log, { key: 'wizard.log.created', error: false }]);
    this.audit.log('publisher.wizard.pdf_import', { targetKind: 'book', targetId: result.bookId });
    this.step.set('done');
  }

  /** Starts over for the next PDF; the language, course code and question count stay. */
  protected another(): void {
    this.file.set(null);
    this.result.set(null);
    this.error.set('');
    this.log.set([]);
    this.titleEn.set('');
    this.titleNl.set('');
    this.titleTr.set('');
    this.step.set('upload');
  }
}
