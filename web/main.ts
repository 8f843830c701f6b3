import { bootstrapApplication } from '@angular/platform-browser';
import { appConfig } from './core/app.config';
import { AppComponent } from './core/app';

bootstrapApplication(AppComponent, appConfig).catch((err: unknown) => console.error(err));
