#pragma once
// Practice questions made from a book's own sentences, for a machine with no AI service: a key
// term of a sentence is blanked out and the options are that term and other terms of the book.
#include <cstdint>
#include <string>
#include <vector>

namespace quillara::questions {

struct Question {
  std::string stem;
  std::vector<std::string> options;
  int correct = 0;          // index into options
  std::string explanation;  // the sentence the question was made from
};

// Words of the book that can stand as key terms or distractors: at least five letters, not a
// frequent function word of `language`; each once (compared in lower case), in reading order.
std::vector<std::string> book_terms(const std::vector<std::string>& texts,
                                    const std::string& language);

// Up to `count` questions from the sentences of `page_text`, each from another sentence; fewer
// when the page has too few usable sentences. Every question has one right option, found in
// the page text, and two to four options in all, no two alike.
std::vector<Question> make(const std::string& page_text, const std::vector<std::string>& terms,
                           const std::string& language, int count);

// A question is sound when it has two or more options, no two alike (ignoring case), exactly
// one right option, and that option appears in `page_text`.
bool is_sound(const Question& q, const std::string& page_text);

}  // namespace quillara::questions
