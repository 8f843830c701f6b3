/*
 * Runs the offline tutor and frames tutor replies as server-sent events. offline_reply reads the
 * page material from the system message and the question from the last user message, each found by
 * label lines whose prefixes come from the shared rules. It returns keyed reply parts: an
 * explanation of a quiz answer when the question has a correct-answer line, otherwise the page
 * sentences sharing most keywords with the question. offline_answer joins the parts into one text
 * of at most 120 words, and reply_event sends them in one event. CompletionStreamReader turns a
 * streamed chat-completion response into text pieces, and falls back to a whole JSON reply when no
 * data line arrives.
 */
#include "core/tutor_rules.hpp"

#include <algorithm>
#include <set>

#include "core/shared_rules.hpp"

namespace quillara::tutor {

using nlohmann::json;

// One event is an event line, one data line of compact JSON and the blank line that closes it.
std::string sse_event(std::string_view name, const json& data) {
  std::string out = "event: ";
  out += name;
  out += "\ndata: ";
  // dump() escapes line breaks, so the data always stays on its one line.
  out += data.dump(-1, ' ', false, json::error_handler_t::replace);
  out += "\n\n";
  return out;
}

std::string token_event(std::string_view text) {
  return sse_event("token", {{"text", std::string(text)}});
}

std::string error_event(std::string_view message) {
  return sse_event("error", {{"message", std::string(message)}});
}

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && is_space(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// The rest of the first line that begins with `prefix`, trimmed.
std::optional<std::string> line_value(std::string_view text, std::string_view prefix) {
  // start can reach text.size() after a final newline, so an empty last line is tried too. end is
  // clamped when no newline follows. The prefix match is exact and case-sensitive.
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = std::min(text.find('\n', start), text.size());
    const auto line = text.substr(start, end - start);
    if (line.substr(0, prefix.size()) == prefix) {
      return std::string(trim(line.substr(prefix.size())));
    }
    start = end + 1;
  }
  return std::nullopt;
}

// Built once, on first use. Words under three letters need no entry, since keywords drops them
// before looking here.
const std::set<std::string>& stop_words() {
  static const std::set<std::string> words = {
      "about", "also",  "and",   "are",    "but",    "can",  "could", "did",   "does", "explain",
      "for",   "from",  "has",   "have",   "how",    "into", "its",   "just",  "mean", "more",
      "most",  "not",   "page",  "please", "should", "some", "tell",  "than",  "that", "the",
      "their", "them",  "then",  "there",  "they",   "this", "very",  "was",   "were", "what",
      "when",  "where", "which", "who",    "why",    "will", "with",  "would", "you",  "your"};
  return words;
}

// Lower-case words of three or more characters, a plural "s" dropped, common words left out.
// Bytes of other scripts count as letters, so their words match as written.
std::set<std::string> keywords(std::string_view text) {
  std::set<std::string> out;
  std::string word;
  auto flush = [&] {
    // The "s" is dropped only from words of five or more letters, and before the stop-word check:
    // "pages" becomes "page" and is then left out, while "this" and "was" keep theirs.
    if (word.size() > 4 && word.back() == 's') {
      word.pop_back();
    }
    if (word.size() >= 3 && !stop_words().contains(word)) {
      out.insert(word);
    }
    word.clear();
  };
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Any other byte ends the word, so "don't" gives "don" and a lone "t".
    if (std::isalnum(c) || c >= 0x80) {
      word.push_back(static_cast<char>(std::tolower(c)));
    } else {
      flush();
    }
  }
  // The last word has no separator after it, so it is flushed here.
  flush();
  return out;
}

// Sentences, cut after ".", "!" or "?" followed by white space.
std::vector<std::string> sentences(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A mark ends a sentence only before white space or the end of the text, so "3.5" stays inside
    // its sentence.
    if ((c == '.' || c == '!' || c == '?') && (i + 1 == text.size() || is_space(text[i + 1]))) {
      if (auto s = trim(text.substr(start, i + 1 - start)); !s.empty()) {
        out.emplace_back(s);
      }
      start = i + 1;
    }
  }
  // Trailing text without a closing mark becomes the last sentence.
  if (auto s = trim(text.substr(std::min(start, text.size()))); !s.empty()) {
    out.emplace_back(s);
  }
  return out;
}

// Up to `most` sentences of the material sharing the most words with `query`, in the
// material's order. The material's first sentence (book and page title) is left out when
// there is more.
std::vector<std::string> best_sentences(const std::vector<std::string>& material,
                                        std::string_view query, std::size_t most) {
  const auto wanted = keywords(query);
  std::vector<std::pair<std::size_t, std::size_t>> scored;  // score, index
  // Index 0 is skipped when there are two or more sentences.
  for (std::size_t i = material.size() > 1 ? 1 : 0; i < material.size(); ++i) {
    std::size_t score = 0;
    for (const auto& w : keywords(material[i])) {
      // Both keyword sets hold each word once, so the score counts distinct shared words: the
      // query "plant roots" against "Roots hold the plant." scores 2 (root, plant).
      score += wanted.count(w);
    }
    if (score > 0) {
      scored.emplace_back(score, i);
    }
  }
  // stable_sort keeps tied scores in material order, so ties go to the earlier sentence. The
  // second sort restores reading order among the kept ones.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  scored.resize(std::min(scored.size(), most));
  std::sort(scored.begin(), scored.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  std::vector<std::string> out;
  out.reserve(scored.size());
  for (const auto& [score, index] : scored) {
    out.push_back(material[index]);
  }
  return out;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    out += out.empty() ? "" : " ";
    out += p;
  }
  return out;
}

// Ends a quoted text as a sentence.
std::string as_sentence(std::string text) {
  if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?') {
    text += '.';
  }
  return text;
}

// At most `most` words; a longer text is cut and ends with an ellipsis.
std::string limit_words(const std::string& text, std::size_t most) {
  std::size_t words = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A word starts at a non-blank byte at the start or after a blank. At the start of word
    // most+1, the text before it is kept, trimmed, with an ellipsis: with most 2, "a b c" gives "a
    // b…".
    if (!is_space(text[i]) && (i == 0 || is_space(text[i - 1])) && ++words > most) {
      return std::string(trim(std::string_view(text).substr(0, i))) + "…";
    }
  }
  return text;
}

constexpr std::size_t kMostWords = 120;

}  // namespace

// Each token keeps the white space that follows it, so the tokens joined give back the text: "hi
// there" splits into "hi  " and "there". Leading white space forms a token of its own.
std::vector<std::string> word_tokens(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_space(text[i]) && (i + 1 == text.size() || !is_space(text[i + 1]))) {
      out.emplace_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  if (start < text.size()) {
    out.emplace_back(text.substr(start));
  }
  return out;
}

namespace {

// Each part carries a message key, its parameters and the English text. reply_event sends all
// three.
ReplyPart say(std::string key, std::string text, json params = json::object()) {
  return {std::move(key), std::move(params), std::move(text)};
}

// The sentence that says why an answer is right: the book's explanation as it stands, else the
// page's best matching sentence; none when neither is there.
std::optional<ReplyPart> why_part(const std::optional<std::string>& explanation,
                                  const std::vector<std::string>& material,
                                  const std::string& query) {
  // An explanation that is present and non-empty is used as written, with no key and no
  // parameters, ending in a period when it lacks an end mark.
  if (explanation && !explanation->empty()) {
    return ReplyPart{"", json::object(), as_sentence(*explanation)};
  }
  if (auto found = best_sentences(material, query, 1); !found.empty()) {
    const auto text = joined(found);
    return say("tutor.reply.pageSays", "The page says: " + text, {{"text", text}});
  }
  return std::nullopt;
}

// The reply to an explain request; `correct` is the correct option.
std::vector<ReplyPart> explain_reply(const std::string& question, const std::string& correct,
                                     const std::vector<std::string>& material) {
  // All three labels are looked up as lines of the user's question text.
  const auto chosen = line_value(question, shared_rules().tutor.chosen);
  const auto stem = line_value(question, shared_rules().tutor.question).value_or("");
  // The page is searched with the question stem and the correct option together.
  const auto why = why_part(line_value(question, shared_rules().tutor.explanation), material,
                            stem + " " + correct);
  std::vector<ReplyPart> parts;
  // The comparison is exact after trimming, so a difference in case counts as a wrong choice.
  if (chosen && *chosen != correct) {
    parts.push_back(say("tutor.reply.wrongChoice",
                        "Good try, this one is tricky! You chose " + *chosen +
                            ", but the right answer is " + as_sentence(correct),
                        {{"chosen", *chosen}, {"correct", as_sentence(correct)}}));
    if (why) parts.push_back(*why);
    parts.push_back(say("tutor.reply.compare",
                        "Compare the two options and look for the detail that sets them apart. "
                        "You've got this!"));
    return parts;
  }
  // Without a chosen line the plain right-answer wording is used. A matching choice is praised.
  parts.push_back(chosen ? say("tutor.reply.rightChoice",
                               "Well done, that's right! The answer is " + as_sentence(correct),
                               {{"correct", as_sentence(correct)}})
                         : say("tutor.reply.rightAnswer",
                               "The right answer is " + as_sentence(correct),
                               {{"correct", as_sentence(correct)}}));
  if (why) parts.push_back(*why);
  parts.push_back(say("tutor.reply.ownWords",
                      "Try to explain it in your own words: that is the best way to remember it."));
  return parts;
}

}  // namespace

std::vector<ReplyPart> offline_reply(const std::vector<ChatMessage>& messages) {
  std::string material_text;
  std::string question;
  for (const auto& m : messages) {
    if (m.role == "system") {
      // Only the material line of the system message is used; the rest of its text is ignored.
      material_text = line_value(m.content, shared_rules().tutor.material).value_or("");
    } else if (m.role == "user") {
      question = std::string(trim(m.content));
    }
  }
  const auto material = sentences(material_text);

  // A non-empty correct-answer line marks an explain request. It is checked before the material,
  // so it is answered even without a page.
  if (auto correct = line_value(question, shared_rules().tutor.correct);
      correct && !correct->empty()) {
    return explain_reply(question, *correct, material);
  }
  if (material.empty()) {
    return {say("tutor.reply.noPage",
                "Good question! I can only answer from the page you are reading, and I have none "
                "in front of me right now. Open a page of your book and ask me again. You're "
                "doing great!")};
  }
  // Up to two best sentences are given. When none shares a keyword, the reply names the page topic
  // instead.
  if (auto found = best_sentences(material, question, 2); !found.empty()) {
    const auto text = joined(found);
    return {say("tutor.reply.found",
                "Good question! Here is what this page says: " + text +
                    " Read that part once more and try to put it in your own words. You're on "
                    "the right track!",
                {{"text", text}})};
  }
  // The first sentence, book and page title, names the topic with its end marks stripped.
  std::string topic = material.front();
  while (!topic.empty() && (topic.back() == '.' || topic.back() == '!' || topic.back() == '?')) {
    topic.pop_back();
  }
  return {say("tutor.reply.notFound",
              "Good question! I couldn't find that on this page, which is about " + topic +
                  ". Try asking about something on it, or ask your teacher. Keep going!",
              {{"topic", topic}})};
}

std::string offline_answer(const std::vector<ReplyPart>& parts) {
  std::string answer;
  for (const auto& part : parts) {
    answer += answer.empty() ? "" : " ";
    answer += part.text;
  }
  // The 120-word cap applies to the joined text, not to each part.
  return limit_words(answer, kMostWords);
}

std::string offline_answer(const std::vector<ChatMessage>& messages) {
  return offline_answer(offline_reply(messages));
}

// The parts go out in one event as an array of key, params and text objects, in order.
std::string reply_event(const std::vector<ReplyPart>& parts) {
  json list = json::array();
  for (const auto& part : parts) {
    list.push_back({{"key", part.key}, {"params", part.params}, {"text", part.text}});
  }
  return sse_event("reply", {{"parts", std::move(list)}});
}

namespace {
// Returns a pointer to choices[0][part].content when every step exists with the right type, else
// null. The pointer is valid only while doc lives.
const json* reply_text(const json& doc, const char* part) {
  if (!doc.is_object() || !doc.contains("choices") || !doc["choices"].is_array() ||
      doc["choices"].empty()) {
    return nullptr;
  }
  const auto& choice = doc["choices"][0];
  if (!choice.is_object() || !choice.contains(part) || !choice[part].is_object()) {
    return nullptr;
  }
  const auto& holder = choice[part];
  if (!holder.contains("content") || !holder["content"].is_string()) {
    return nullptr;
  }
  return &holder["content"];
}

// An error member of any shape counts: its message string, the member itself when it is a string,
// or "error" for any other shape.
std::optional<std::string> error_text(const json& doc) {
  if (!doc.is_object() || !doc.contains("error")) {
    return std::nullopt;
  }
  const auto& e = doc["error"];
  if (e.is_object() && e.contains("message") && e["message"].is_string()) {
    return e["message"].get<std::string>();
  }
  return e.is_string() ? e.get<std::string>() : std::string("error");
}

// A 1 MiB cap on the raw bytes kept for the whole-reply fallback.
constexpr std::size_t kMostWholeReply = std::size_t{1} << 20;
}  // namespace

void CompletionStreamReader::read_line(std::string_view line, std::vector<std::string>& out) {
  // Only data lines count. Everything after [DONE] or an error is ignored.
  if (done_ || line.substr(0, 5) != "data:") {
    return;
  }
  // A data line shows the response is streamed, so the raw copy kept for a whole JSON reply is
  // dropped and grows no more.
  saw_event_ = true;
  whole_.clear();
  const auto payload = trim(line.substr(5));
  if (payload == "[DONE]") {
    done_ = true;
    return;
  }
  // Parsed without exceptions: a malformed payload becomes a discarded value that matches neither
  // helper and gives nothing.
  const auto doc = json::parse(payload, nullptr, false);
  if (auto e = error_text(doc)) {
    error_ = *e;
    done_ = true;
    return;
  }
  if (const auto* text = reply_text(doc, "delta");
      text && !text->get_ref<const std::string&>().empty()) {
    out.push_back(text->get<std::string>());
  }
}

std::vector<std::string> CompletionStreamReader::push(std::string_view bytes) {
  std::vector<std::string> out;
  // A chunk can split a line anywhere. The unfinished tail waits in buffer_ until a later push
  // brings its newline.
  buffer_.append(bytes);
  // Until the first data line, raw bytes are also kept in case the body is one plain JSON reply. A
  // chunk that would pass the cap is not appended.
  if (!saw_event_ && whole_.size() + bytes.size() <= kMostWholeReply) {
    whole_.append(bytes);
  }
  std::size_t cut = buffer_.find('\n');
  while (cut != std::string::npos) {
    std::string_view line(buffer_.data(), cut);
    // Drops the carriage return of a CRLF line ending.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    read_line(line, out);
    buffer_.erase(0, cut + 1);
    cut = buffer_.find('\n');
  }
  return out;
}

std::vector<std::string> CompletionStreamReader::finish() {
  std::vector<std::string> out;
  // A last line without a newline is read here, trimmed.
  read_line(trim(buffer_), out);
  buffer_.clear();
  // With no data line seen, the kept bytes are read as one completion body, giving its error or
  // choices[0].message.content.
  if (!saw_event_ && !whole_.empty()) {
    const auto doc = json::parse(whole_, nullptr, false);
    if (auto e = error_text(doc)) {
      error_ = *e;
    } else if (const auto* text = reply_text(doc, "message")) {
      out.push_back(text->get<std::string>());
    }
    // Marks the reader done, so any later line is ignored.
    done_ = true;
  }
  return out;
}

}  // namespace quillara::tutor
