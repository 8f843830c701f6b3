/*
 * Builds fill-in-the-blank multiple-choice questions from a page's sentences. book_terms collects
 * candidate terms across texts. make splits the page into sentences, keeps those of 6 to 40 words,
 * blanks each one's longest term, and fills the options with the book's terms nearest in length to
 * the answer. A hash of the sentence orders ties among distractors and picks the answer's slot, so
 * the same page and terms always give the same questions. is_sound checks a finished question's
 * shape and that its answer occurs in the page.
 */
#include "core/question_maker.hpp"

#include <algorithm>
#include <set>

#include "core/language.hpp"
#include "core/text.hpp"

namespace quillara::questions {

namespace {

constexpr std::size_t kMinTermChars = 5;
constexpr std::size_t kMinSentenceWords = 6;
constexpr std::size_t kMaxSentenceWords = 40;
constexpr std::size_t kMaxDistractors = 3;
const char* const kBlank = "_____";

// Every byte at or above 0x80 counts as a letter, so words with multi-byte characters stay whole;
// ASCII digits and punctuation split words.
bool is_letter_byte(unsigned char u) {
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}

// at is the byte offset of the word within the string it was found in; make uses it to cut the
// blank into the sentence.
struct Word {
  std::size_t at;
  std::string text;
};

// Runs of letters; punctuation and digits split words.
std::vector<Word> words_in(const std::string& s) {
  std::vector<Word> out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (!is_letter_byte(static_cast<unsigned char>(s[i]))) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < s.size() && is_letter_byte(static_cast<unsigned char>(s[i]))) {
      ++i;
    }
    out.push_back({start, s.substr(start, i - start)});
  }
  return out;
}

// The stop-word check uses the lower-cased form, so capitalised function words are still rejected.
bool is_term(const std::string& word, const std::string& language) {
  // Multi-byte punctuation (quotes, dashes) is not a letter: a term is letters only.
  if (word.find("\xE2\x80") != std::string::npos || word.find('\xC2') != std::string::npos) {
    return false;
  }
  return text_length(word) >= kMinTermChars &&
         !language::is_stop_word(language, language::lower(word));
}

// A sentence ends at a full stop, exclamation or question mark followed by a space, a newline or
// the end of the text, and at every newline. Leading spaces and newlines and one trailing newline
// are trimmed, and empty pieces are dropped. For example, "Fig. 2 shows it.\nThen" gives "Fig.",
// "2 shows it." and "Then".
std::vector<std::string> sentences_of(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    current.push_back(c);
    const bool end = (c == '.' || c == '!' || c == '?') &&
                     (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n');
    if (end || c == '\n') {
      while (!current.empty() && (current.front() == ' ' || current.front() == '\n')) {
        current.erase(current.begin());
      }
      if (!current.empty() && current.back() == '\n') {
        current.pop_back();
      }
      if (!current.empty()) {
        out.push_back(std::move(current));
      }
      current.clear();
    }
  }
  if (!current.empty()) {
    out.push_back(current);
  }
  return out;
}

std::uint64_t hash_of(const std::string& s) {
  std::uint64_t h = 1469598103934665603ULL;  // FNV-1a: stable across runs and builds
  for (const char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

// Absolute difference of two lengths, ordered so the unsigned subtraction never goes below zero.
std::size_t length_gap(const std::string& a, const std::string& b) {
  const auto x = text_length(a);
  const auto y = text_length(b);
  return x > y ? x - y : y - x;
}

}  // namespace

// The first spelling seen is kept and later words differing only in case are skipped. For example,
// "Photosynthesis" followed by "photosynthesis" keeps only the first.
std::vector<std::string> book_terms(const std::vector<std::string>& texts,
                                    const std::string& language) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const auto& text : texts) {
    for (const auto& w : words_in(text)) {
      if (is_term(w.text, language) && seen.insert(language::lower(w.text)).second) {
        out.push_back(w.text);
      }
    }
  }
  return out;
}

std::vector<Question> make(const std::string& page_text, const std::vector<std::string>& terms,
                           const std::string& language, int count) {
  struct Candidate {
    std::string sentence;
    Word term;
  };
  std::vector<Candidate> candidates;
  for (const auto& sentence : sentences_of(page_text)) {
    const auto words = words_in(sentence);
    // Words here are letter runs only, so digits and punctuation do not count towards the 6 to 40
    // range.
    if (words.size() < kMinSentenceWords || words.size() > kMaxSentenceWords) {
      continue;
    }
    const Word* best = nullptr;
    for (const auto& w : words) {
      // The strictly-longer test keeps the earliest of equally long terms, so each sentence yields
      // one fixed answer.
      if (is_term(w.text, language) &&
          (best == nullptr || text_length(w.text) > text_length(best->text))) {
        best = &w;
      }
    }
    if (best != nullptr) {
      candidates.push_back({sentence, *best});
    }
  }
  std::vector<Question> out;
  // A non-positive count or a page with no usable sentence returns no questions.
  if (count <= 0 || candidates.empty()) {
    return out;
  }
  // Sentences spread over the page rather than its first few.
  const std::size_t wanted = std::min(candidates.size(), static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < wanted; ++k) {
    // Picks evenly spaced candidates. For example, 10 candidates and count 3 take indices 0, 3 and
    // 6.
    const auto& cand = candidates[k * candidates.size() / wanted];
    const std::string answer = cand.term.text;
    // Every word of the sentence, lower-cased, is excluded from the distractors, so no option also
    // appears in the stem.
    std::set<std::string> in_sentence;
    for (const auto& w : words_in(cand.sentence)) {
      in_sentence.insert(language::lower(w.text));
    }
    // Distractors: terms of the book not in this sentence, closest in length first, ties
    // broken by a hash so that neighbouring questions do not all share the same options.
    std::vector<std::string> pool;
    for (const auto& t : terms) {
      if (!in_sentence.contains(language::lower(t))) {
        pool.push_back(t);
      }
    }
    const std::uint64_t seed = hash_of(cand.sentence);
    std::stable_sort(pool.begin(), pool.end(), [&](const std::string& a, const std::string& b) {
      const auto ga = length_gap(a, answer);
      const auto gb = length_gap(b, answer);
      // XOR with the sentence's seed orders equal-gap terms differently for each sentence while
      // staying stable across runs.
      return ga != gb ? ga < gb : (hash_of(a) ^ seed) < (hash_of(b) ^ seed);
    });
    std::vector<std::string> options;
    // The answer is marked as taken first, so terms equal to it or to an earlier distractor,
    // ignoring case, are skipped.
    std::set<std::string> taken{language::lower(answer)};
    for (const auto& t : pool) {
      if (options.size() == kMaxDistractors) {
        break;
      }
      if (taken.insert(language::lower(t)).second) {
        options.push_back(t);
      }
    }
    // With no distractor there would be a single option, so the candidate is dropped and make
    // returns fewer than count questions.
    if (options.empty()) {
      continue;
    }
    // position ranges from 0 to options.size(). For example, three distractors and seed 10 give 10
    // % 4 = 2, so the answer becomes the third option and correct is 2.
    const auto position = static_cast<std::size_t>(seed % (options.size() + 1));
    options.insert(options.begin() + static_cast<long>(position), answer);
    Question q;
    // term.at is a byte offset into this same sentence, so the stem keeps everything around the
    // answer and replaces just its bytes.
    q.stem = cand.sentence.substr(0, cand.term.at) + kBlank +
             cand.sentence.substr(cand.term.at + answer.size());
    q.options = std::move(options);
    q.correct = static_cast<int>(position);
    q.explanation = cand.sentence;
    out.push_back(std::move(q));
  }
  return out;
}

bool is_sound(const Question& q, const std::string& page_text) {
  // The range check on correct comes first, so the index used below is always within options.
  if (q.options.size() < 2 || q.correct < 0 ||
      static_cast<std::size_t>(q.correct) >= q.options.size()) {
    return false;
  }
  std::set<std::string> seen;
  for (const auto& o : q.options) {
    if (o.empty() || !seen.insert(language::lower(o)).second) {
      return false;
    }
  }
  // The search is a lower-cased substring match, so an answer found inside a longer word of the
  // page also passes.
  return language::lower(page_text).find(
             language::lower(q.options[static_cast<std::size_t>(q.correct)])) != std::string::npos;
}

}  // namespace quillara::questions
