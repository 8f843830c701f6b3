-- Plain audio blocks added by the audio studio kept their caption under `intro`, which only a
-- listening question shows. Move it to `caption`, where the reader and the editor show it.
UPDATE components
SET payload_json = json_remove(json_set(payload_json, '$.caption', json(payload_json -> '$.intro')),
                               '$.intro')
WHERE kind = 'audio' AND json_valid(payload_json)
  AND json_type(payload_json, '$.intro') IS NOT NULL
  AND json_type(payload_json, '$.caption') IS NULL;
