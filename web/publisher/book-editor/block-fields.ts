import { ChangeDetectionStrategy, Component, computed, inject, input, output } from '@angular/core';
import { NgTemplateOutlet } from '@angular/common';

import { JsonRecord } from '../../core/backend';
import { CLOCK } from '../../core/browser-globals';
import { TextFieldComponent } from '../../core/forms/text-field';
import { TextareaFieldComponent } from '../../core/forms/textarea-field';
import { TranslatePipe } from '../../core/t.pipe';
import { SrcDirective } from '../../core/ui/src.directive';
import {
  AnswerOption,
  CALLOUT_TONES,
  MAX_OPTIONS,
  MIN_OPTIONS,
  addOption,
  markCorrect,
  optionsOf,
  readText,
  removeOption,
  writeText,
} from './editor-rules';
import { CheckFieldComponent } from '../../core/forms/check-field';
import { FileButtonComponent } from '../../core/forms/file-button';
import { SelectFieldComponent, SelectOption } from '../../core/forms/select-field';

/** What a file chooser of a block accepts, by kind. */
const ACCEPT: Readonly<Record<string, string>> = {
  image: 'image/png,image/jpeg,image/webp,image/gif',
  audio: 'audio/*',
  'quiz-listening': 'audio/*',
};

/**
 * The fields of one block's draft in one content language. Every edit is
 * handed up as the whole new payload; the page keeps the draft.
 */
@Component({
  selector: 'lmt-block-fields',
  imports: [
    SelectFieldComponent,
    CheckFieldComponent,
    FileButtonComponent,
    NgTemplateOutlet,
    TranslatePipe,
    TextFieldComponent,
    TextareaFieldComponent,
    SrcDirective,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: './block-fields.css',
  templateUrl: './block-fields.html',
})
export class BlockFieldsComponent {
  private readonly now = inject(CLOCK);

  readonly blockId = input.required<string>();
  readonly kind = input.required<string>();
  readonly payload = input.required<JsonRecord>();
  readonly lang = input.required<string>();
  readonly edit = output<JsonRecord>();
  /** A file was chosen for the block's `src`; the page uploads it. */
  readonly upload = output<File>();

  protected readonly toneOptions: SelectOption[] = CALLOUT_TONES.map((tone) => ({
    value: tone,
    label: `editor.tone.${tone}`,
  }));
  protected readonly maxOptions = MAX_OPTIONS;
  protected readonly minOptions = MIN_OPTIONS;
  protected readonly options = computed(() => optionsOf(this.payload()));
  protected readonly isQuestion = computed(
    () => this.kind() === 'quiz-mcq' || this.kind() === 'quiz-listening',
  );
  protected readonly accept = computed(() => ACCEPT[this.kind()] ?? '');
  protected readonly src = computed(() => {
    const src = this.payload()['src'];
    return typeof src === 'string' ? src : '';
  });

  protected read(field: string): string {
    return readText(this.payload()[field], this.lang());
  }

  protected readOption(option: AnswerOption, field: 'text' | 'rationale'): string {
    return readText(option[field], this.lang());
  }

  protected write(field: string, text: string): void {
    this.edit.emit({
      ...this.payload(),
      [field]: writeText(this.payload()[field], this.lang(), text),
    });
  }

  /** The tone is one value for every language. */
  protected setTone(tone: string): void {
    this.edit.emit({ ...this.payload(), tone });
  }

  protected currentTone(): string {
    const tone = this.payload()['tone'];
    return typeof tone === 'string' && tone !== '' ? tone : 'info';
  }

  protected markCorrect(index: number): void {
    this.setOptions(markCorrect(this.options(), index));
  }

  protected addOption(): void {
    this.setOptions(addOption(this.options(), this.now()));
  }

  protected removeOption(index: number): void {
    this.setOptions(removeOption(this.options(), index));
  }

  protected writeOption(index: number, field: 'text' | 'rationale', text: string): void {
    this.setOptions(
      this.options().map((option, i) =>
        i === index ? { ...option, [field]: writeText(option[field], this.lang(), text) } : option,
      ),
    );
  }

  private setOptions(options: AnswerOption[]): void {
    this.edit.emit({ ...this.payload(), options });
  }
}
