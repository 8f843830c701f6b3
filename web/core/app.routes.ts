import { Routes } from '@angular/router';

import { browserRoutes } from './routing/browser.routes';
import { nativeRoutes } from './routing/native.routes';
import { RuntimeKind, isNativeRuntime } from './runtime';

/** The route table of a runtime, chosen once when the client starts. */
export function routesFor(kind: RuntimeKind): Routes {
  return isNativeRuntime(kind) ? nativeRoutes : browserRoutes;
}
