#include "tools/Words.h"

const std::string TZVWords::kEmpty;

int TZVWords::Parse(std::string_view line) {
  MissingWord = false;
  // The words of the last line are overwritten in place and the ones left over kept aside, so
  // that a file of many lines does not allocate its words anew for every line.
  size_t count = 0;
  auto add = [&](std::string_view word) {
    if (count == WordList.size()) {
      if (spare_.empty()) {
        WordList.emplace_back();
      } else {
        WordList.push_back(std::move(spare_.back()));
        spare_.pop_back();
      }
    }
    WordList[count++].assign(word);
  };
  size_t pos = 0;
  const size_t n = line.size();
  while (pos < n) {
    size_t p = Separator.empty() ? std::string_view::npos : line.find(Separator, pos);
    if (p == std::string_view::npos) {
      add(line.substr(pos));
      break;
    }
    add(line.substr(pos, p - pos));
    pos = p + 1;
  }
  while (WordList.size() > count) {
    spare_.push_back(std::move(WordList.back()));
    WordList.pop_back();
  }
  return static_cast<int>(count);
}

const std::string& TZVWords::GetWord(int index) {
  if (index < 0) return kEmpty;
  if (static_cast<size_t>(index) >= WordList.size()) {
    MissingWord = true;
    return kEmpty;
  }
  return WordList[static_cast<size_t>(index)];
}

std::string_view TZVWords::Word(std::string_view line, int index, char separator) {
  if (index < 0) return {};
  for (; index > 0; --index) {
    const size_t sep = line.find(separator);
    if (sep == std::string_view::npos) return {};
    line.remove_prefix(sep + 1);
  }
  return line.substr(0, line.find(separator));
}

int TZVWordViews::Parse(std::string_view line) {
  MissingWord = false;
  words_.clear();
  // Words are short: a plain scan beats a library search per word.
  const char* const end = line.data() + line.size();
  const char* word = line.data();
  for (const char* p = word; p != end; ++p) {
    if (*p != separator_) continue;
    words_.emplace_back(word, static_cast<size_t>(p - word));
    word = p + 1;
  }
  if (word != end) words_.emplace_back(word, static_cast<size_t>(end - word));
  return static_cast<int>(words_.size());
}
