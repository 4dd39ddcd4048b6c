#include "framework/Rgparwsp.h"

#include "runtime/Text.h"

TRGStawkiKolejne::TRGStawkiKolejne() { ClearFrom(0); }

int TRGStawkiKolejne::Get(int slot) const { return slot >= 0 && slot < kSloty ? slots_[slot] : kPusta; }

void TRGStawkiKolejne::Set(int slot, int value) {
  if (slot >= 0 && slot < kSloty) slots_[slot] = value < kZwolniona ? kPusta : value;
}

bool TRGStawkiKolejne::IsSet(int slot) const { return slot >= 0 && slot < kSloty && slots_[slot] >= kZwolniona; }

void TRGStawkiKolejne::FromText(const std::string& text) {
  ClearFrom(0);
  std::vector<std::string> lines = txt::SplitLines(txt::Trim(text));
  for (int i = 0; i < kSloty && i < static_cast<int>(lines.size()); ++i) Set(i, txt::StrToIntDef(lines[i], kPusta));
}

void TRGStawkiKolejne::FromSet(const TQelSetOfIntegers& set) {
  ClearFrom(0);
  const std::vector<int>& values = set.GetValues();
  int count = static_cast<int>(values.size());
  for (int i = 0; i < count && i < kSloty; ++i) Set(i, values[count - 1 - i]);
}

std::string TRGStawkiKolejne::ToText() const {
  std::string r;
  for (int i = 0; i < kSloty; ++i) {
    if (i) r += "\r\n";
    r += txt::IntToStr(slots_[i]);
  }
  return r;
}

void TRGStawkiKolejne::ClearFrom(int n) {
  for (int i = n < 0 ? 0 : n; i < kSloty; ++i) slots_[i] = kPusta;
}

int TRGStawkiKolejne::Count() const {
  for (int i = kSloty - 1; i >= 0; --i)
    if (IsSet(i)) return i + 1;
  return 0;
}
