import { ChangeDetectionStrategy, Component, computed, inject, input, signal } from '@angular/core';

import { I18nService } from '../i18n.service';
import { DayValue, chartScale, columnHeight, dayLabel } from './daily-columns-rules';

/** A column per day on a 1-2-5 scale, with a readout line and a table for screen readers. */
@Component({
  selector: 'lmt-daily-columns',
  changeDetection: ChangeDetectionStrategy.OnPush,
  styles: `
    :host {
      display: grid;
      gap: var(--space-2);
    }
    .readout {
      margin: 0;
      min-block-size: 1.4em;
      color: var(--ink-80);
      font-size: var(--fs-sm);
    }
    .plot {
      position: relative;
      display: flex;
      align-items: flex-end;
      gap: 2px;
      block-size: 140px;
      border-block-start: 1px dashed var(--rule);
    }
    .tick {
      position: absolute;
      inset-block-start: 0;
      inset-inline-end: 0;
      transform: translateY(-100%);
      color: var(--mute);
      font-size: var(--fs-xs);
    }
    .slot {
      display: flex;
      flex: 1;
      align-items: flex-end;
      block-size: 100%;
      padding: 0;
      border: 0;
      background: none;
      cursor: pointer;
    }
    .column {
      inline-size: 100%;
      border-radius: var(--r-sm) var(--r-sm) 0 0;
      background: var(--accent-soft);
    }
    .slot.hovered .column {
      background: var(--accent);
    }
    .ends {
      display: flex;
      justify-content: space-between;
      color: var(--mute);
      font-size: var(--fs-xs);
    }
  `,
  template: `
    <p class="readout" aria-hidden="true" data-testid="columns-readout">{{ readout() }}</p>
    <div class="plot" aria-hidden="true" (mouseleave)="hovered.set(-1)">
      <span class="tick" data-testid="columns-tick">{{ tickText() }}</span>
      @for (column of columns(); track $index) {
        <button
          type="button"
          tabindex="-1"
          class="slot"
          [class.hovered]="hovered() === $index"
          (mouseenter)="hovered.set($index)"
          (click)="hovered.set($index)"
        >
          @if (column.height !== null) {
            <span class="column" data-testid="column" [style.height.%]="column.height"></span>
          }
        </button>
      }
    </div>
    <div class="ends" aria-hidden="true">
      <span>{{ firstDay() }}</span>
      <span>{{ lastDay() }}</span>
    </div>
    <!-- A table sizes itself to its content, so the hiding box is a wrapper around it. -->
    <div class="visually-hidden">
      <table>
        <caption>
          {{
            label()
          }}
        </caption>
        <tbody>
          @for (day of days(); track $index) {
            <tr>
              <td>{{ day.detail }}</td>
            </tr>
          }
        </tbody>
      </table>
    </div>
  `,
})
export class DailyColumnsComponent {
  private readonly i18n = inject(I18nService);

  readonly days = input.required<readonly DayValue[]>();
  readonly label = input('');
  readonly summary = input('');
  readonly format = input<(value: number) => string>((value) => value.toLocaleString());

  protected readonly hovered = signal(-1);
  protected readonly scale = computed(() => chartScale(this.days().map((day) => day.value)));
  protected readonly tickText = computed(() => this.format()(this.scale()));
  protected readonly columns = computed(() =>
    this.days().map((day) => ({ height: columnHeight(day.value, this.scale()) })),
  );
  protected readonly readout = computed(
    () => this.days()[this.hovered()]?.detail ?? this.summary(),
  );
  protected readonly firstDay = computed(() => this.dateOf(this.days()[0]));
  protected readonly lastDay = computed(() => this.dateOf(this.days().at(-1)));

  private dateOf(day: DayValue | undefined): string {
    return day ? dayLabel(day.day, this.i18n.lang()) : '';
  }
}
