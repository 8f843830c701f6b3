-- One row per AI request: who asked, for which workspace, and how much text went each way.

CREATE TABLE ai_usage (
  id        INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id   TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  tenant_id TEXT REFERENCES tenants(id) ON DELETE SET NULL,
  agent     TEXT NOT NULL,
  source    TEXT NOT NULL CHECK (source IN ('offline', 'model')),
  chars_in  INTEGER NOT NULL,
  chars_out INTEGER NOT NULL,
  ok        INTEGER NOT NULL,
  at        TEXT NOT NULL
);
CREATE INDEX ai_usage_tenant ON ai_usage(tenant_id, at);
