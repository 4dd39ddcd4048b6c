#include "tools/TextPool.h"

#include <cstring>
#include <new>
#include <utility>

TextPool::Ref TextPool::AddToNewBlock(std::string_view text) {
  const uint64_t count = (static_cast<uint64_t>(text.size()) + kBlock - 1) / kBlock;
  const uint64_t first = blocks_.size();
  // Places are 32-bit, and so are the sizes of the blocks in a 32-bit process.
  if (first + count >= (uint64_t(1) << (32 - kBlockBits))) throw std::bad_alloc();
  // The block is written before it is read: left uninitialised.
  std::unique_ptr<char[]> block(new char[static_cast<size_t>(count * kBlock)]);
  std::memcpy(block.get(), text.data(), text.size());
  blocks_.push_back(std::move(block));
  blocks_.resize(static_cast<size_t>(first + count));
  const Ref r{static_cast<uint32_t>(first << kBlockBits), static_cast<uint32_t>(text.size())};
  // A place is found through the block it starts in: nothing may start in the places of a long
  // text's later blocks, so such a block is full.
  end_ = (first << kBlockBits) + (count == 1 ? text.size() : count * kBlock);
  limit_ = (first + count) << kBlockBits;
  bytes_ += text.size();
  return r;
}

void TextPool::Clear() {
  blocks_.clear();
  end_ = limit_ = 0;
  bytes_ = forgotten_ = 0;
}

void TextPool::Restore(const Mark& m) {
  blocks_.resize(m.blocks);
  end_ = m.end;
  limit_ = m.limit;
  bytes_ = m.bytes;
  forgotten_ = m.forgotten;
}

void TextPool::swap(TextPool& other) noexcept {
  blocks_.swap(other.blocks_);
  std::swap(end_, other.end_);
  std::swap(limit_, other.limit_);
  std::swap(bytes_, other.bytes_);
  std::swap(forgotten_, other.forgotten_);
}
