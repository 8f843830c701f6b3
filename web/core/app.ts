import { ChangeDetectionStrategy, Component } from '@angular/core';
import { RouterOutlet } from '@angular/router';

/** Root of the client: hosts the routed page. */
@Component({
  selector: 'lmt-root',
  imports: [RouterOutlet],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <main class="boot" data-testid="app-root">
      <h1>Quillara</h1>
      <p>Where the margin thinks.</p>
    </main>
    <router-outlet />
  `,
  styles: `
    .boot {
      display: grid;
      place-content: center;
      min-height: 100vh;
      text-align: center;
      font-family: var(--font-body);
    }
    h1 {
      font-family: var(--font-display);
      font-size: 3rem;
      margin: 0;
    }
  `,
})
export class AppComponent {}
