-- AI use is priced per model from token counts; the publisher's figures read answers by book
-- and day.

ALTER TABLE ai_usage ADD COLUMN model TEXT NOT NULL DEFAULT '';
-- Counted by the AI service when it says; NULL means estimated from the characters.
ALTER TABLE ai_usage ADD COLUMN input_tokens INTEGER;
ALTER TABLE ai_usage ADD COLUMN output_tokens INTEGER;

CREATE INDEX answers_book_at ON answers(book_id, at);
CREATE INDEX answers_component ON answers(component_id);
