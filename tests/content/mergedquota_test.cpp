// A quota merged in the quota library window is a quota like any other: a sub-item typed with its
// number receives the merged consumption.

#include "content/quotacontent.h"
#include "library/quotas/quotamaintenance.h"

#include "contentfixture.h"

using namespace ostrel;

namespace {

class MergedQuotaTest : public test::ContentTest {};

TEST_F(MergedQuotaTest, ASubItemOfTheMergedNumberGetsItsContent) {
  const library::QuotaLibrary lib(doc_.dedb);
  ASSERT_TRUE(library::mergeQuotas(lib, QStringLiteral("1-1-9-5*2+1-1-9-6"), QStringLiteral("BC-003"), QStringLiteral("35")));
  content::taode(doc_, 4, QStringLiteral("BC-003"));
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1"), QStringLiteral("1135"), QStringLiteral("1105")}));
  EXPECT_NEAR(line(4, QStringLiteral("1"))->shl, 12, 1e-9);      // 4 × 2 + 4
  EXPECT_NEAR(line(4, QStringLiteral("1135"))->shl, 8.37, 1e-9);  // 2.66 × 2 + 3.05
  EXPECT_NEAR(line(4, QStringLiteral("1105"))->shl, 0.94, 1e-9);  // 0.3 × 2 + 0.34
}

}  // namespace
