// The floor of the benchmarks: the same bytes read and written again in blocks.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "runtime/Exceptions.h"

inline void CopyFile(const std::string& from, const std::string& to) {
  platform::File in, out;
  if (!in.Open(from, platform::File::OpenRead) || !out.Open(to, platform::File::CreateTruncate))
    throw Exception("cannot copy " + from);
  std::vector<char> block(64 * 1024);
  for (long long n; (n = in.Read(block.data(), block.size())) > 0;)
    if (!out.Write(block.data(), size_t(n))) throw Exception("cannot write " + to);
}
