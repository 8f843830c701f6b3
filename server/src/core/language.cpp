/*
 * Guesses a text's language by scoring six fixed profiles. detect lowers the text with lower and
 * splits it with words_of. For each profile it counts stop-word hits and occurrences of the
 * profile's marker letters, divides by the word count and keeps the highest score. Profiles are
 * tried in a fixed order with a strict comparison, so ties go to the earlier one, and a text with
 * no evidence or fewer than three words reports "en". is_stop_word reads the same profiles through
 * find.
 */
#include "core/language.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace quillara::language {

namespace {

// One language's evidence; an empty marks list, as for en, means only stop words count.
struct Profile {
  std::string_view code;
  // Frequent function words; a hit is strong evidence.
  std::set<std::string_view> stop_words;
  // Letters (UTF-8) that are common in this language and rare in the others.
  std::vector<std::string_view> marks;
};

// Built once on first call and returned by reference, so the pointers find hands out stay valid.
const std::array<Profile, 6>& profiles() {
  static const std::array<Profile, 6> all = {{
      {"en",
       {"the", "and",   "of",  "to",  "is",   "in",   "that", "it",    "was",
        "for", "with",  "as",  "on",  "are",  "this", "by",   "be",    "from",
        "or",  "which", "you", "not", "have", "they", "an",   "at",    "were",
        "can", "their", "has", "its", "when", "into", "what", "there", "would"},
       {}},
      {"nl",
       {"de",   "het", "een",  "en",    "van",  "is",   "dat",  "op",     "te",   "zijn",
        "niet", "met", "voor", "in",    "die",  "ook",  "aan",  "er",     "maar", "om",
        "als",  "bij", "nog",  "wordt", "door", "naar", "dan",  "worden", "je",   "wij",
        "hij",  "ze",  "uit",  "kan",   "wat",  "deze", "heeft"},
       {"ij"}},
      {"tr",
       {"ve",    "bir",   "bu",   "da",    "de",   "için", "ile", "çok",  "olarak",
        "daha",  "gibi",  "ama",  "en",    "ne",   "mi",   "o",   "şey",  "kadar",
        "sonra", "her",   "olan", "değil", "var",  "yok",  "ki",  "veya", "ise",
        "nasıl", "çünkü", "göre", "bunu",  "onun", "diye", "olur"},
       {"ı", "ş", "ğ", "ç", "ö", "ü"}},
      {"de",
       {"der",  "die", "das",  "und",  "ist",   "nicht",  "ein",  "eine", "zu",
        "den",  "von", "mit",  "sich", "des",   "auf",    "für",  "im",   "dem",
        "auch", "es",  "an",   "als",  "wird",  "werden", "bei",  "oder", "aus",
        "nach", "wie", "sind", "kann", "einer", "über",   "noch", "wir"},
       {"ß", "ä", "ö", "ü"}},
      {"fr",
       {"le", "la",   "les",  "et",   "des",   "est",  "un",   "une",  "du",
        "en", "que",  "qui",  "dans", "pour",  "pas",  "sur",  "au",   "avec",
        "ce", "il",   "elle", "sont", "par",   "plus", "se",   "ne",   "aux",
        "ou", "nous", "vous", "leur", "cette", "mais", "être", "fait", "comme"},
       {"é", "è", "ê", "à", "ç", "ù", "œ", "â", "î", "ô"}},
      {"es",
       {"el",   "la",    "los",    "las",  "y",   "de",    "que",    "en",   "un", "una",
        "es",   "por",   "con",    "para", "del", "se",    "no",     "su",   "al", "lo",
        "como", "más",   "pero",   "sus",  "le",  "ya",    "o",      "este", "sí", "porque",
        "esta", "entre", "cuando", "muy",  "sin", "sobre", "también"},
       {"ñ", "á", "í", "ó", "ú", "¿", "¡"}},
  }};
  return all;
}

// Linear search over the profiles; an unknown code gives nullptr, which is_stop_word turns into
// false.
const Profile* find(std::string_view code) {
  for (const auto& p : profiles()) {
    if (p.code == code) {
      return &p;
    }
  }
  return nullptr;
}

// Splits on anything that is not an ASCII letter or a byte of a multi-byte UTF-8 sequence.
std::vector<std::string> words_of(std::string_view lowered) {
  // Bytes of 0x80 and above are kept as letters, so an accented word such as "için" stays whole,
  // while digits, apostrophes and punctuation end a word. Example: "l'été" gives "l" and "été".
  std::vector<std::string> out;
  std::string word;
  for (const char c : lowered) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || u >= 0x80) {
      word.push_back(c);
    } else if (!word.empty()) {
      out.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) {
    out.push_back(std::move(word));
  }
  return out;
}

std::size_t count_of(std::string_view text, std::string_view needle) {
  std::size_t n = 0;
  // Each search resumes after the previous match, so matches do not overlap: "ijij" contains "ij"
  // twice.
  for (auto at = text.find(needle); at != std::string_view::npos;
       at = text.find(needle, at + needle.size())) {
    ++n;
  }
  return n;
}

// The fewest words a verdict is based on; below it the default language is reported.
constexpr std::size_t kMinWords = 3;

}  // namespace

std::span<const std::string_view> supported() {
  // Listed in the same order as profiles().
  static const std::array<std::string_view, 6> codes = {"en", "nl", "tr", "de", "fr", "es"};
  return codes;
}

bool is_stop_word(std::string_view code, std::string_view word) {
  const Profile* p = find(code);
  return p != nullptr && p->stop_words.contains(word);
}

std::string lower(std::string_view text) {
  // Upper-case accented letters of the supported languages and their lower-case forms.
  static const std::map<std::string_view, std::string_view> pairs = {
      {"Ä", "ä"}, {"Ö", "ö"}, {"Ü", "ü"}, {"Ç", "ç"}, {"Ş", "ş"}, {"Ğ", "ğ"}, {"İ", "i"},
      {"É", "é"}, {"È", "è"}, {"Ê", "ê"}, {"À", "à"}, {"Â", "â"}, {"Î", "î"}, {"Ô", "ô"},
      {"Ù", "ù"}, {"Ñ", "ñ"}, {"Á", "á"}, {"Í", "í"}, {"Ó", "ó"}, {"Ú", "ú"}, {"Œ", "œ"}};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto u = static_cast<unsigned char>(text[i]);
    // ASCII bytes are lowered one at a time.
    if (u < 0x80) {
      out.push_back(static_cast<char>(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u));
      ++i;
      continue;
    }
    // The sequence length is read from the lead byte: 0xF0 and up is four bytes, 0xE0 and up
    // three, anything else two. substr stops at the end of the text.
    const std::size_t len = u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : 2;
    const std::string_view ch = text.substr(i, len);
    // Only the listed upper-case letters are mapped; "İ" becomes the one-byte "i", so the output
    // can be shorter than the input. Other letters pass through as they are.
    if (auto it = pairs.find(ch); it != pairs.end()) {
      out += it->second;
    } else {
      out += ch;
    }
    i += len;
  }
  return out;
}

std::string detect(std::string_view text) {
  const std::string lowered = lower(text);
  const auto words = words_of(lowered);
  // Fewer than kMinWords words gives "en" without scoring.
  if (words.size() < kMinWords) {
    return "en";
  }
  std::string best = "en";
  double best_score = 0;
  for (const auto& p : profiles()) {
    std::size_t hits = 0;
    for (const auto& w : words) {
      // Every occurrence counts, so a repeated "the" adds once each time.
      hits += p.stop_words.contains(w) ? 1 : 0;
    }
    std::size_t marks = 0;
    for (const auto m : p.marks) {
      // Marks are counted in the whole lowered text, not per word. A letter shared by profiles,
      // such as ö for tr and de, counts for each of them.
      marks += count_of(lowered, m);
    }
    // Stop words are counted per word, letters per word too, so long texts do not let the
    // letter statistics drown the words.
    const double score = (static_cast<double>(hits) + 0.5 * static_cast<double>(marks)) /
                         static_cast<double>(words.size());
    // Example: "Der Hund und die Katze" has five words. de scores 3 hits / 5 = 0.6 and nl only
    // "die" for 0.2, so de wins. The strict > keeps the earlier profile on ties, and keeps "en"
    // when every score is 0.
    if (score > best_score) {
      best_score = score;
      best = std::string(p.code);
    }
  }
  return best;
}

}  // namespace quillara::language
