import { ChangeDetectionStrategy, Component } from '@angular/core';
import { RouterOutlet } from '@angular/router';

import { LanguagePickerComponent } from './language-picker';
import { TranslatePipe } from './t.pipe';

/** Root of the client: hosts the routed page. */
@Component({
  selector: 'lmt-root',
  imports: [RouterOutlet, LanguagePickerComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <main class="boot" data-testid="app-root">
      <h1>Quillara</h1>
      <p>{{ 'app.marginThinks' | t }}</p>
      <lmt-language-picker />
    </main>
    <router-outlet />
  `,
  styles: `
    .boot {
      display: grid;
      place-content: center;
      justify-items: center;
      gap: 12px;
      min-height: 100vh;
      text-align: center;
    }
    h1 {
      font-size: 3rem;
      margin: 0;
    }
    p {
      margin: 0;
      color: var(--mute);
      font-style: italic;
    }
  `,
})
export class AppComponent {}
