// A report parameter is found by its name without regard to letter case: names of Chinese
// characters match only themselves, letters of either case among them match, and a name of
// another length or other characters is another name.

#include "report/template/template.h"

#include <gtest/gtest.h>

#include <utility>

using namespace ostrel::report;

TEST(ParameterNames, AreFoundWithoutRegardToCase) {
  Template tpl;
  for (const char* name : {"清单工程量", "清单单价", "清单合价", "清单A费", "Ω率", "total"}) {
    tpl.addParameter(QString::fromUtf8(name)).setText(QString::fromUtf8(name));
  }
  struct Case {
    const char* asked;
    const char* found;  // the name of the parameter found; none when null
  };
  const Case cases[] = {
      {"清单工程量", "清单工程量"}, {"清单合价", "清单合价"},   {"清单工程价", nullptr}, {"清单单", nullptr},
      {"清单a费", "清单A费"},       {"清单A费", "清单A费"},     {"清单B费", nullptr},    {"ω率", "Ω率"},
      {"TOTAL", "total"},           {"Total", "total"},         {"totals", nullptr},     {"数量", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    const Parameter* p = std::as_const(tpl).parameter(QString::fromUtf8(c.asked));
    if (!c.found) {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, QString::fromUtf8(c.found));
  }
}
