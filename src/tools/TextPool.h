// Many short texts kept one after another in large blocks, each named by a place of 8 bytes: the
// texts of the export buffer's goods rows, which would otherwise take a 24- or 32-byte string and
// often an allocation each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tools/Bytes.h"

class TextPool {
 public:
  // Where a text lies. The empty place is the empty text.
  struct Ref {
    uint32_t at = 0;
    uint32_t size = 0;
  };
  // How far the pool was filled, to take back what was added after it.
  struct Mark {
    uint64_t end, limit;
    size_t blocks, bytes, forgotten;
  };

  // Keeps a copy of the text. Places stay valid until Clear, Restore before them, or a swap with
  // a compacted pool. Past 4095 blocks of places: std::bad_alloc.
  Ref Add(std::string_view text) {
    // A goods row keeps a dozen texts: the common case goes without a call.
    if (text.empty()) return {};
    if (text.size() > limit_ - end_) return AddToNewBlock(text);
    const Ref r{static_cast<uint32_t>(end_), static_cast<uint32_t>(text.size())};
    CopyBytes(blocks_[r.at >> kBlockBits].get() + (r.at & (kBlock - 1)), text.data(), text.size());
    end_ += text.size();
    bytes_ += text.size();
    return r;
  }
  std::string_view operator[](Ref r) const {
    if (r.size == 0) return {};
    return std::string_view(blocks_[r.at >> kBlockBits].get() + (r.at & (kBlock - 1)), r.size);
  }
  // The text at r is no longer used by anyone; the bytes count toward Forgotten.
  void Forget(Ref r) { forgotten_ += r.size; }
  // Bytes of all texts added, and of those forgotten since.
  size_t Bytes() const { return bytes_; }
  size_t Forgotten() const { return forgotten_; }
  void Clear();
  Mark Remember() const { return Mark{end_, limit_, blocks_.size(), bytes_, forgotten_}; }
  void Restore(const Mark& m);
  void swap(TextPool& other) noexcept;

  static constexpr unsigned kBlockBits = 20;
  static constexpr size_t kBlock = size_t(1) << kBlockBits;

 private:
  // Starts a block for a text that no longer fits the current one, and keeps it there. A text
  // longer than a block gets one as long as itself, which takes the places of as many blocks.
  Ref AddToNewBlock(std::string_view text);

  std::vector<std::unique_ptr<char[]>> blocks_;  // null where a long text's block goes on
  uint64_t end_ = 0, limit_ = 0;                 // the next free place, the end of its block
  size_t bytes_ = 0, forgotten_ = 0;
};
