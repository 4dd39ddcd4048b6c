#include "tools/TextPool.h"

#include <cstring>
#include <new>
#include <utility>

TextPool::Ref TextPool::Add(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > limit_ - end_) NewBlock(text.size());
  const Ref r{static_cast<uint32_t>(end_), static_cast<uint32_t>(text.size())};
  std::memcpy(blocks_[r.at >> kBlockBits].get() + (r.at & (kBlock - 1)), text.data(), text.size());
  end_ += text.size();
  // A place is found through the block it starts in: nothing may start in the places of a long
  // text's later blocks.
  if (end_ - r.at > kBlock) end_ = limit_;
  bytes_ += text.size();
  return r;
}

void TextPool::NewBlock(size_t size) {
  const uint64_t count = (static_cast<uint64_t>(size) + kBlock - 1) / kBlock;
  const uint64_t first = blocks_.size();
  if ((first + count) << kBlockBits > (uint64_t(1) << 32)) throw std::bad_alloc();
  // The block is written before it is read: left uninitialised.
  std::unique_ptr<char[]> block(new char[static_cast<size_t>(count * kBlock)]);
  blocks_.push_back(std::move(block));
  blocks_.resize(static_cast<size_t>(first + count));
  end_ = first << kBlockBits;
  limit_ = (first + count) << kBlockBits;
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
