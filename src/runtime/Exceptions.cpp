#include "runtime/Exceptions.h"

namespace {
std::string FirstTitle(const std::vector<EMTopic>& topics) {
  return topics.empty() ? std::string() : topics.front().GetTitle();
}
}  // namespace

EMException::EMException(std::vector<EMTopic> topics) : Exception(FirstTitle(topics)), topics_(std::move(topics)) {}
