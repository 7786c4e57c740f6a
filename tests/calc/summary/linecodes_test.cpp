// The summary's line codes (calc/summary/linecodes.h) read back as put, in two bytes or four: codes
// past two bytes coming by an added line or by a line set again, before or after other codes.

#include "calc/summary/linecodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ostrel::calc::LineCodes;

TEST(LineCodes, ReadBackAsPutWhateverTheirSize) {
  const struct {
    const char* name;
    std::vector<qint32> added;
    std::vector<std::pair<size_t, qint32>> set;  // (line, code) after they are added
  } cases[] = {
      {"two bytes", {0, 1, -1, 32766, 32767, -32768, 7}, {{2, 5}, {0, -1}}},
      {"a code past two bytes added", {3, -1, 32767, 32768, 9, 70000, -1}, {{0, 40000}, {3, 1}}},
      {"a code past two bytes set", {3, -1, 32767, 9}, {{1, 65537}, {2, -1}, {0, 11}}},
      {"below two bytes", {4, -32769, 6}, {{0, -40000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineCodes codes;
    std::vector<qint32> expected;
    for (const qint32 code : c.added) {
      codes.push_back(code);
      expected.push_back(code);
    }
    for (const auto& [k, code] : c.set) {
      codes.set(k, code);
      expected[k] = code;
    }
    codes.shrink_to_fit();
    ASSERT_EQ(codes.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(codes[k], expected[k]) << k;
  }
}

}  // namespace
