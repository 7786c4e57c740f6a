#pragma once
// A map keyed by texts' bytes (UTF-8 as the file stores them), looked up by a view of the bytes
// without making a string.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ostrel::calc {

struct BytesHash {
  using is_transparent = void;
  size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
};

template <typename Value>
using BytesMap = std::unordered_map<std::string, Value, BytesHash, std::equal_to<>>;

}  // namespace ostrel::calc
