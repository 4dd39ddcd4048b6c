// Splits the lines of a text, and one line into its words at a separator. A separator at the end
// of the line adds no empty word; two in a row give an empty word between them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The first byte equal to c among the n bytes from p on, or null. The C library's own is a
// byte-by-byte loop in some run-times.
const char* FindByte(const char* p, size_t n, char c);

// The line that fills text from start up to next, which is just past its "\n" or the end of the
// text: without the "\n" and one "\r" before it, as TMFile::ReadLine reads it; a last line
// without its "\n" keeps all its bytes.
inline std::string_view LineBetween(std::string_view text, size_t start, size_t next) {
  size_t end = next;
  if (end > start && text[end - 1] == '\n') {
    --end;
    if (end > start && text[end - 1] == '\r') --end;
  }
  return text.substr(start, end - start);
}

// The next line of text from pos on, as TMFile::ReadLine reads it from a file of these bytes; a
// last line without its "\n" counts when it is not empty. pos moves past the line; false at the
// end of the text.
inline bool NextLine(std::string_view text, size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return false;
  const char* const nl = FindByte(text.data() + pos, text.size() - pos, '\n');
  const size_t next = nl ? static_cast<size_t>(nl - text.data()) + 1 : text.size();
  line = LineBetween(text, pos, next);
  pos = next;
  return true;
}

class TZVWords {
 public:
  TZVWords() = default;

  // Returns the number of words. Only the first character of the separator is removed after
  // each word (with the one-character separators in use, the whole separator). An empty
  // separator never matches: the whole line is one word.
  int Parse(std::string_view line);
  // The word at index; "" for a negative index, and "" with MissingWord set past the last word.
  // The reference is valid until the next Parse.
  const std::string& GetWord(int index);
  int Count() const { return static_cast<int>(WordList.size()); }
  // Word index of a line split at a one-character separator, without splitting the rest: "" for
  // a negative index and past the last word.
  static std::string_view Word(std::string_view line, int index, char separator = ';');

  std::vector<std::string> WordList;
  std::string Separator;
  bool MissingWord = false;

 private:
  static const std::string kEmpty;
  std::vector<std::string> spare_;
};

// The same splitting at a one-character separator, with the words as views into the line: for
// readers that take a word's value and keep nothing of the line. Kept from line to line, it
// splits without allocating.
class TZVWordViews {
 public:
  explicit TZVWordViews(char separator = ';') : separator_(separator) {}

  // The words stay valid while the line's bytes do.
  int Parse(std::string_view line);
  // "" for a negative index, and "" with MissingWord set past the last word.
  std::string_view GetWord(int index) {
    if (index < 0) return {};
    if (static_cast<size_t>(index) >= count_) {
      MissingWord = true;
      return {};
    }
    return words_[static_cast<size_t>(index)];
  }
  int Count() const { return static_cast<int>(count_); }
  // The words as an array of at least n, "" past the last word; MissingWord is set when the
  // line has fewer than n, as GetWord(n - 1) would set it. Valid until the next Parse.
  const std::string_view* Padded(size_t n) {
    if (count_ < n) {
      if (words_.size() < n) words_.resize(n);
      for (size_t k = count_; k < n; ++k) words_[k] = {};
      MissingWord = true;
    }
    return words_.data();
  }

  bool MissingWord = false;

 private:
  char separator_;
  std::vector<std::string_view> words_;  // the first count_ are the line's
  size_t count_ = 0;
};
