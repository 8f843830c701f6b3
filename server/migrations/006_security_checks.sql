-- Answers stored before the server graded them carry the client's own verdict. Grade every
-- answer whose question still exists again from the stored question, by the same rule the
-- server now applies on each new answer: the chosen option is marked "correct": true, or, in
-- the older form, the chosen index equals the payload's "correct" index (a number or its
-- decimal text) and lies inside "choices". No choice, or one out of range, is not correct.
UPDATE answers SET correct = COALESCE((
  SELECT CASE
    WHEN answers.chosen_index IS NULL OR answers.chosen_index < 0 THEN 0
    WHEN json_type(co.payload_json, '$.options') = 'array' THEN
      json_type(co.payload_json, '$.options[' || answers.chosen_index || '].correct') IS 'true'
    WHEN json_type(co.payload_json, '$.choices') = 'array' THEN
      answers.chosen_index < json_array_length(co.payload_json, '$.choices') AND (
        (json_type(co.payload_json, '$.correct') IN ('integer', 'real') AND
         json_extract(co.payload_json, '$.correct') = answers.chosen_index) OR
        (json_type(co.payload_json, '$.correct') = 'text' AND
         trim(json_extract(co.payload_json, '$.correct'), ' ' || char(9)) <> '' AND
         trim(json_extract(co.payload_json, '$.correct'), ' ' || char(9)) NOT GLOB '*[^0-9]*' AND
         CAST(trim(json_extract(co.payload_json, '$.correct'), ' ' || char(9)) AS INTEGER) =
           answers.chosen_index))
    ELSE 0
  END
  FROM components co WHERE co.id = answers.component_id AND json_valid(co.payload_json)), 0)
WHERE component_id IN (SELECT id FROM components);

-- The tutor's daily budget sums a user's use of the day.
CREATE INDEX ai_usage_user ON ai_usage(user_id, at);
