/**
 * Rules the reference server applies too (which components are questions, a
 * chapter's topic, note limits and colours, live quiz limits, the tutor
 * prompt's labels), read
 * from the one data file both sides build from, so the two cannot drift apart.
 */
import rules from '../../contract/rules.json';

export const SHARED_RULES = rules;
