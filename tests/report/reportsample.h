#pragma once
// A costed sample project for the report data: a copy of the shipped template 公路工程概预算2007 in a
// fresh program folder, open as the document of slot 0 with the shipped sample library, with one
// unit project (id 2): two chapters, three section items whose sub-items are filled from library
// quotas, a priced item, the rates of the template's fee-rate file, and the whole unit costed by
// the engine.

#include "calc/engine.h"
#include "content/rowfill.h"
#include "library/documentlibrary.h"
#include "reportproject.h"
#include "support/sampleproject.h"

#include <stdexcept>

namespace ostrel::test {

// The projects, the estimate and the information rows of the sample.
inline const char* kReportSampleRows = R"(
INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (1, 0, '示例公路工程', 1, NULL, NULL, 1);
INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (2, 1, 'K0+000~K5+000 路基路面', 2, '一类', '公路工程预算定额2007', 2);
INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, gcl, bl, intMe, zj, WBS) VALUES
 (1, 2, 1, 0, 1, 1, '合计', NULL, '第一部分 建筑安装工程费', '公路公里', 5, 'zzj', NULL, NULL, '1'),
 (2, 2, 1, 1, 2, 2, '分部', '1', '路基工程', 'km', 5, NULL, '1', '1', '1-1'),
 (3, 2, 1, 2, 3, 3, '分项', '1-1', '挖方', 'm3', 12000, NULL, '1', '1', '1-1-1'),
 (4, 2, 1, 3, 4, 4, '子目', NULL, NULL, NULL, 0, NULL, NULL, '1', NULL),
 (5, 2, 1, 3, 5, 4, '子目', NULL, NULL, NULL, 0, NULL, NULL, '1', NULL),
 (6, 2, 1, 2, 6, 3, '分项', '1-2', '填方', 'm3', 8000, NULL, '2', '1', '1-1-2'),
 (7, 2, 1, 6, 7, 4, '子目', NULL, NULL, NULL, 0, NULL, NULL, '1', NULL),
 (8, 2, 1, 1, 8, 2, '分部', '2', '路面工程', 'km', 5, NULL, '2', '2', '1-2'),
 (9, 2, 1, 8, 9, 3, '分项', '2-1', '水泥稳定碎石基层', 'm2', 30000, NULL, '1', '2', '1-2-1'),
 (10, 2, 1, 9, 10, 4, '子目', NULL, NULL, NULL, 0, NULL, NULL, '2', NULL),
 (11, 2, 1, 9, 11, 4, '估价', NULL, '临时便道', 'km', 2, NULL, NULL, '2', NULL);
UPDATE tjb SET dj = 1500 WHERE id = 11;
INSERT INTO gcxx (sy, syid, id, bl, mc, nr) VALUES
 (2, '0103', 1, 'XMMC', '建设项目名称', '示例公路工程'), (2, '0103', 2, 'YSMC', '编制范围', 'K0+000~K5+000 路基路面'),
 (2, '0107', 1, 'zzj', '总造价', ''), (2, '0107', 2, 'zzjdx', '总造价大写', ''), (2, '0107', 3, 'jjzb', '技术经济指标', ''),
 (2, '0104', 1, 'sl', '路线长度', '5');
)";

class ReportSample : public ReportProject {
 public:
  // Row ids of the estimate.
  static constexpr qint64 kTotal = 1, kRoadbed = 2, kCut = 3, kFill = 6, kPavement = 8, kBase = 9, kPriced = 11;

  ReportSample() : ReportProject(QStringLiteral("公路工程概预算2007"), QStringLiteral("示例工程"), QString::fromUtf8(kReportSampleRows)) {
    const store::Database& project = db();
    project.attach(file(QStringLiteral("费用文件/公路工程概预算2007.qzfl")), Keys::current().project, QStringLiteral("rates"));
    project.execute(QStringLiteral("INSERT INTO fl SELECT * FROM rates.fl WHERE sy = 2"));
    project.detach(QStringLiteral("rates"));

    DocSlot& d = doc();
    d.gclb = QStringLiteral("一类");
    d.zblx = 2;
    if (!library::opendek(d, sampleLibrary(home())).opened) throw std::runtime_error("cannot open the sample library");

    const struct {
      qint64 row;
      const char* quota;
    } quotas[] = {{4, "1-1-9-8"}, {5, "1-1-11-17"}, {7, "1-1-18-4"}, {10, "2-1-7-5"}};
    for (const auto& q : quotas) {
      if (!content::setxm(d, content::FillKind::Quota, 1, q.row, QString::fromLatin1(q.quota), false).filled) throw std::runtime_error("quota not filled");
    }
    total_ = calc::recalculateUnit(d, 1).total.value_or(0);
  }

  // The unit total the engine wrote.
  double total() const { return total_; }
  double hj(qint64 id) const { return db().scalar(QStringLiteral("SELECT hj FROM tjb WHERE id = ?"), {id}).toDouble(); }

 private:
  double total_ = 0;
};

}  // namespace ostrel::test
