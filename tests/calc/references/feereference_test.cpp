// Fee rates, fee programs, fee summaries and templates taken from another file, unit by unit.

#include "calc/references/feereference.h"
#include "calc/staleness.h"
#include "calc/uptodate.h"
#include "calc/references/templateapply.h"

#include "calc/engine.h"
#include "calc/projectfixture.h"
#include "document/password.h"
#include "document/projectfile.h"
#include "store/numbers/values.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using ostrel::test::M;
using ostrel::test::ProjectFixture;
namespace calc = ostrel::calc;
namespace store = ostrel::store;

const QString kSubItem = QStringLiteral("子目");

// A project tree of one construction project (node `top`) with units of the given ids.
void units(ProjectFixture& p, int top, std::initializer_list<int> ids) {
  p.insert(QStringLiteral("xmb"), M({{"id", top}, {"id1", 0}, {"mc", "建设项目"}, {"lb", 1}}));
  int order = 0;
  for (const int id : ids) p.insert(QStringLiteral("xmb"), M({{"id", id}, {"id1", top}, {"mc", QStringLiteral("合同段%1").arg(id)}, {"lb", 2}, {"bh", ++order}}));
}

// The project: units 1 and 3, each a total row over one sub-item with labour 100 per unit, quantity
// 2 in unit 1 and 3 in unit 3; unit 1 has an old program, unit 3 none. The source: units 1 and 2,
// whose programs double (unit 1) and triple (unit 2) the labour amount, and rates per unit.
struct TwoProjects {
  ostrel::test::TestHome home;
  ProjectFixture project{1};
  ProjectFixture source{1};
  std::map<int, qint64> top;

  TwoProjects() {
    units(project, 5, {1, 3});
    for (const int unit : {1, 3}) {
      project.doc.dqsy = unit;
      top[unit] = project.row(M({{"lb", "合计"}, {"lbid", 1}, {"gcl", 1.0}, {"bl", "zzj"}}));
      const qint64 item = project.row(M({{"lb", kSubItem}, {"lbid", 2}, {"sybh", top[unit]}, {"gcl", unit == 1 ? 2.0 : 3.0}}));
      project.resource(item, 1, 100, 100, 1);
      project.info(unit, QStringLiteral("zzj"), QString());
      project.rates(unit, 1, M({{"lr", unit * 10}}));
      project.insert(QStringLiteral("flset"), M({{"sy", unit}, {"Name", QStringLiteral("旧%1").arg(unit)}}));
    }
    project.doc.dqsy = 1;
    project.feeLine(1, 1, QStringLiteral("gcl*1"), QStringLiteral("hj"));

    units(source, 7, {1, 2});
    source.doc.gcdb.executeScript(QStringLiteral("delete from hzb; delete from fl; delete from flset;"));
    source.feeLine(1, 1, QStringLiteral("rgf*gcl"), QString());
    source.feeLine(1, 2, QStringLiteral("f1*2"), QStringLiteral("hj"));
    source.feeLine(901, 1, QStringLiteral("0"), QStringLiteral("hj"));
    source.feeLine(2, 1, QStringLiteral("rgf*gcl"), QString());
    source.feeLine(2, 2, QStringLiteral("f1*3"), QStringLiteral("hj"));
    for (const int unit : {1, 2}) {
      source.rates(unit, 1, M({{"lr", 7 + unit}}));
      source.insert(QStringLiteral("flset"), M({{"sy", unit}, {"Name", QStringLiteral("源%1").arg(unit)}, {"PValue", unit}}));
      source.insert(QStringLiteral("hzb"), M({{"id", 1}, {"sy", unit}, {"mc", QStringLiteral("辅材%1").arg(unit)}, {"fl", unit}, {"st", "tz"}}));
    }
  }
  QString sourcePath() const { return source.doc.gcdb.path(); }
  int lines(const QString& fy) { return project.doc.gcdb.scalar(QStringLiteral("select count(*) from zjb where fy=?"), {fy}).toInt(); }
};

TEST(FeeReference, ProgramsGoUnitByUnitAndEveryUnitComputesWithItsOwn) {
  TwoProjects t;
  ASSERT_TRUE(calc::yyzjwj(t.project.doc, t.sourcePath()).done);
  // Unit 3 takes the source's unit 2 (its second unit), not a program numbered 3 it does not have.
  EXPECT_EQ(t.lines(QStringLiteral("1")), 2);
  EXPECT_EQ(t.lines(QStringLiteral("901")), 1);
  EXPECT_EQ(t.lines(QStringLiteral("3")), 2);
  EXPECT_EQ(t.lines(QStringLiteral("2")), 0);
  EXPECT_EQ(t.project.doc.gcdb.scalar(QStringLiteral("select gs from zjb where fy='3' and \"row\"=2")).toString(), QStringLiteral("f1*3"));

  calc::bringEveryUnitUpToDate(t.project.doc, false);
  // Unit 1: 100 × 2 = 200, doubled 400. Unit 3: 100 × 3 = 300, tripled 900.
  EXPECT_DOUBLE_EQ(t.project.number(t.top[1], QStringLiteral("hj")), 400);
  EXPECT_DOUBLE_EQ(t.project.number(t.top[3], QStringLiteral("hj")), 900);
  EXPECT_EQ(t.project.infoText(1, QStringLiteral("zzj")), QStringLiteral("400"));
  EXPECT_EQ(t.project.infoText(3, QStringLiteral("zzj")), QStringLiteral("900"));
}

TEST(FeeReference, RatesComeFromTheChosenSourceUnitIntoTheUnitInUseOnly) {
  TwoProjects t;
  t.project.doc.dqsy = 3;
  const std::vector<calc::SourceUnit> offered = calc::rateUnits(t.sourcePath());
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[1].id, 2);
  EXPECT_EQ(offered[1].name, QStringLiteral("合同段2"));
  ASSERT_TRUE(calc::yyflwj(t.project.doc, t.sourcePath(), 2).done);
  const store::Database& db = t.project.doc.gcdb;
  EXPECT_EQ(db.scalar(QStringLiteral("select lr from fl where sy=3")).toDouble(), 9);
  EXPECT_EQ(db.scalar(QStringLiteral("select Name from flset where sy=3")).toString(), QStringLiteral("源2"));
  EXPECT_EQ(db.scalar(QStringLiteral("select lr from fl where sy=1")).toDouble(), 10);  // the other unit keeps its rates
  EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from flset where sy=3")).toInt(), 1);
  // The unit's figures are computed with its new rates in the same command.
  EXPECT_FALSE(calc::anyStale(t.project.doc, 3, false));
}

TEST(FeeReference, ASourceWithoutRowsChangesNothing) {
  TwoProjects t;
  t.source.doc.gcdb.executeScript(QStringLiteral("delete from flset; delete from hzb; delete from bb; delete from zjb;"));
  const calc::ReferenceResult rates = calc::yyflwj(t.project.doc, t.sourcePath());
  EXPECT_FALSE(rates.done);
  const QString name = QFileInfo(t.sourcePath()).fileName();
  EXPECT_EQ(rates.messages, (QStringList{QStringLiteral("对不起！引用的文件没有相关费率设置！"),
                                         QStringLiteral("引用或打开费率文件失败！\n[%1]：没有相关费率设置").arg(name)}));
  EXPECT_EQ(calc::yyzjwj(t.project.doc, t.sourcePath()).messages, QStringList{QStringLiteral("对不起！引用的文件没有相关内容！")});
  EXPECT_EQ(calc::yybbwj(t.project.doc, t.sourcePath()).messages, QStringList{QStringLiteral("对不起！引用的文件没有相关报表！")});
  EXPECT_FALSE(calc::yyhzwj(t.project.doc, t.sourcePath()).done);
  EXPECT_EQ(t.lines(QStringLiteral("1")), 1);
  EXPECT_EQ(t.project.doc.gcdb.scalar(QStringLiteral("select count(*) from flset")).toInt(), 2);
  // A file that is no project file at all, in a folder whose name holds a quote.
  const QString odd = t.project.folder() + QStringLiteral("/it's");
  QDir().mkpath(odd);
  QFile bad(odd + QStringLiteral("/x.qzgl"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("junk");
  bad.close();
  EXPECT_FALSE(calc::yyzjwj(t.project.doc, bad.fileName()).done);
  EXPECT_EQ(t.lines(QStringLiteral("1")), 1);
  // Each refusal names the file and why it cannot be read: missing, a folder, no database.
  struct Refusal {
    QString path;
    const char* reason;
  };
  for (const Refusal& r : {Refusal{odd + QStringLiteral("/无.qzfl"), "文件不存在"}, Refusal{odd, "不是文件"},
                           Refusal{bad.fileName(), "不是本程序的数据文件"}}) {
    SCOPED_TRACE(r.path.toStdString());
    const QString said = calc::yyflwj(t.project.doc, r.path).messages.join(u'\n');
    EXPECT_TRUE(said.startsWith(QStringLiteral("引用或打开费率文件失败！"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1Char('[') + QFileInfo(r.path).fileName() + QStringLiteral("]："))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8(r.reason))) << said.toStdString();
  }
}

TEST(FeeReference, FeeSummaryTakesEveryColumnUnitByUnit) {
  TwoProjects t;
  ASSERT_TRUE(calc::yyhzwj(t.project.doc, t.sourcePath()).done);
  const auto rows = t.project.doc.gcdb.query(QStringLiteral("select sy, mc, st from hzb order by sy"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].toInt(), 1);
  EXPECT_EQ(rows[0][1].toString(), QStringLiteral("辅材1"));
  EXPECT_EQ(rows[1][0].toInt(), 3);
  EXPECT_EQ(rows[1][1].toString(), QStringLiteral("辅材2"));
  EXPECT_EQ(rows[1][2].toString(), QStringLiteral("tz"));
}

TEST(FeeReference, RateFileSavedWholeAndReplacedOnlyWhenComplete) {
  TwoProjects t;
  const QString path = t.project.folder() + QStringLiteral("/费率.qzfl");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  calc::saveflwj(t.project.doc, path);
  const std::vector<calc::SourceUnit> offered = calc::rateUnits(path);
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].id, 1);
  EXPECT_EQ(offered[1].id, 3);
  EXPECT_EQ(QDir(t.project.folder()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden).size(), 0);
  t.source.doc.dqsy = 2;
  ASSERT_TRUE(calc::yyflwj(t.source.doc, path, 3).done);
  EXPECT_EQ(t.source.doc.gcdb.scalar(QStringLiteral("select lr from fl where sy=2")).toDouble(), 30);
}

// The project file's tables of the fee side, as text.
QString feeSide(const store::Database& db) {
  QString dump;
  for (const char* table : {"hzb", "zjb", "bb", "csxmb", "qtcsf", "qtxmf", "qtgzf", "xtxx"}) {
    for (const store::Row& r : db.query(QStringLiteral("select * from %1 order by rowid").arg(QString::fromUtf8(table)))) {
      for (const QVariant& v : r.values()) dump += v.toString() + QLatin1Char('|');
      dump += QLatin1Char('\n');
    }
  }
  return dump;
}

struct TemplateCase {
  ostrel::test::TestHome home;
  ProjectFixture project{2, ProjectFixture::Content::Template};
  QString templatePath = home.file(QStringLiteral("模板文件/公路工程概预算2016营改增.qzgl"));
  TemplateCase() { units(project, 9, {2, 4}); }
  // A writable copy of the template in the project's folder.
  QString copy(const QString& name) const {
    const QString path = project.folder() + QLatin1Char('/') + name;
    EXPECT_TRUE(QFile::copy(templatePath, path));
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    return path;
  }
  // Applying the file is refused in the program's words and the project keeps its fee side.
  void expectRefused(const QString& file) {
    const QString before = feeSide(project.doc.gcdb);
    try {
      calc::applyTemplate(project.doc, file);
      ADD_FAILURE() << "applied";
    } catch (const store::StoreError& e) {
      EXPECT_EQ(e.message(), ostrel::document::formatMessage());
    }
    EXPECT_EQ(feeSide(project.doc.gcdb), before);
  }
};

TEST(Template, EveryUnitTakesTheTemplatesFeeSideAndItsSettingsAreStored) {
  TemplateCase t;
  const store::Database tpl = ostrel::document::openProjectFile(t.templatePath, store::OpenMode::ReadOnly);
  const int programLines = tpl.scalar(QStringLiteral("select count(*) from zjb where fy='2'")).toInt();
  const int summaryRows = tpl.scalar(QStringLiteral("select count(*) from hzb where sy=2")).toInt();
  ASSERT_GT(programLines, 0);
  ASSERT_GT(summaryRows, 0);
  t.project.doc.gcdb.execute(QStringLiteral("update xtxx set nr='旧' where mc='选项页'"));
  EXPECT_TRUE(ostrel::document::filePassword(t.templatePath).isEmpty());

  calc::applyTemplate(t.project.doc, t.templatePath);
  const store::Database& db = t.project.doc.gcdb;
  for (const QString& fy : {QStringLiteral("2"), QStringLiteral("4")}) {
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from zjb where fy=?"), {fy}).toInt(), programLines) << fy.toStdString();
  }
  EXPECT_GT(db.scalar(QStringLiteral("select count(*) from zjb where fy='904'")).toInt(), 0);
  EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from hzb where sy=4")).toInt(), summaryRows);
  EXPECT_EQ(ostrel::document::readSetting(db, QStringLiteral("选项页")), ostrel::document::readSetting(tpl, QStringLiteral("选项页")));
  EXPECT_EQ(ostrel::document::readSetting(db, QStringLiteral("报表设置")), ostrel::document::readSetting(tpl, QStringLiteral("报表设置")));
  EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from bb")).toInt(), tpl.scalar(QStringLiteral("select count(*) from bb")).toInt());
  EXPECT_FALSE(t.project.doc.settings.maintabs.captions.isEmpty());
}

// Each budget template carries its own standard's profit and tax (2016 VAT 11 %, the 2007 business
// tax 3.41 % with profit 7 %, current practice 9 %): taken over, they become every unit's rates and
// fee parameters, and the fee-file boxes, the profit box and the project's template name follow.
TEST(Template, EachBudgetTemplateBringsItsStandardsRatesAndFiles) {
  TemplateCase t;
  const store::Database& db = t.project.doc.gcdb;
  for (const int unit : {2, 4}) {
    for (const int code : {1, 2}) t.project.rates(unit, code, M({{"lr", 7.42}, {"sj", 9}, {"jszb", 1}}));
    t.project.info(unit, QStringLiteral("lr"), QStringLiteral("7.42"), QStringLiteral("0104"));
    t.project.info(unit, QStringLiteral("sj"), QStringLiteral("9"), QStringLiteral("0104"));
  }
  const struct {
    const char* name;
    double lr, sj;
    const char* profit;
  } cases[] = {{"公路工程概预算2016营改增", 7.42, 11, "7.42"}, {"公路工程概预算2007", 7, 3.41, "7"}, {"公路工程概预算2019增值税", 7.42, 9, "7.42"}};
  for (const auto& c : cases) {
    const QString name = QString::fromUtf8(c.name);
    SCOPED_TRACE(c.name);
    calc::applyTemplate(t.project.doc, t.home.file(QStringLiteral("模板文件/") + name + QStringLiteral(".qzgl")));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from fl where sy in (2, 4) and (lr <> ? or sj <> ? or jszb <> 1)"), {c.lr, c.sj}).toInt(), 0);
    for (const int unit : {2, 4}) {
      const auto parameter = [&](const char* bl) {
        return db.scalar(QStringLiteral("select nr from gcxx where sy=? and syid='0104' and bl=?"), {unit, QString::fromLatin1(bl)}).toString();
      };
      EXPECT_EQ(parameter("lr"), ostrel::numberText(c.lr)) << unit;
      EXPECT_EQ(parameter("sj"), ostrel::numberText(c.sj)) << unit;
    }
    for (const char* key : {"下拉名称0", "下拉名称2", "计价模板"}) {
      EXPECT_EQ(ostrel::document::readSetting(db, QString::fromUtf8(key)), name) << key;
    }
    EXPECT_EQ(ostrel::document::readSetting(db, QStringLiteral("利润率")), QString::fromLatin1(c.profit));
    EXPECT_EQ(t.project.doc.settings.xlmc[0], name);
    EXPECT_EQ(t.project.doc.settings.xlmc[2], name);
  }
}

// A failure in the middle of the apply (here the fourth table refuses its rows) leaves the file
// as it was, byte for byte, and it opens with its old tables.
TEST(Template, AFailureInTheMiddleLeavesTheProjectAsItWas) {
  TemplateCase t;
  const store::Database& db = t.project.doc.gcdb;
  db.executeScript(QStringLiteral("create trigger refuse before insert on qtxmf begin select raise(abort, 'injected'); end;"));
  const QString before = feeSide(db);
  const QString path = db.path();
  const auto hash = [&path] {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
  };
  const QByteArray bytes = hash();
  EXPECT_THROW(calc::applyTemplate(t.project.doc, t.templatePath), store::StoreError);
  EXPECT_EQ(feeSide(db), before);
  EXPECT_EQ(hash(), bytes);
  const store::Database reopened = ostrel::document::openProjectFile(path, store::OpenMode::ReadOnly);
  EXPECT_EQ(feeSide(reopened), before);
}

TEST(Template, ATemplateLackingATableIsRefusedBeforeAnyChange) {
  TemplateCase t;
  const QString copy = t.copy(QStringLiteral("缺表.qzgl"));
  ostrel::document::openProjectFile(copy, store::OpenMode::ReadWrite).execute(QStringLiteral("drop table qtgzf"));
  t.expectRefused(copy);
}

// A template whose first pages are whole but whose rows are damaged is refused in the program's
// words once the copy meets the damage, and the project stays as it was.
TEST(Template, ADamagedTemplateIsRefusedAsAFileOfTheWrongFormat) {
  TemplateCase t;
  const QString copy = t.copy(QStringLiteral("损坏.qzgl"));
  qint64 offset = 0;
  {
    const store::Database tpl = ostrel::document::openProjectFile(copy, store::OpenMode::ReadOnly);
    const qint64 root = tpl.scalar(QStringLiteral("select rootpage from sqlite_master where name = 'bb'")).toLongLong();
    ASSERT_GT(root, 1);
    offset = (root - 1) * tpl.pageSize();
  }
  {
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset + 100));
    f.write(QByteArray(64, '\x5a'));
  }
  ASSERT_TRUE(ostrel::document::isProjectFile(copy)) << "the damage lies past the tables' list";
  t.expectRefused(copy);
}

// A template protected by a project password hands its stored hash to the prompt's check.
TEST(Template, ItsPasswordIsAskedFor) {
  TemplateCase t;
  const QString copy = t.copy(QStringLiteral("加密.qzgl"));
  ASSERT_TRUE(ostrel::document::ProjectPassword::write(ostrel::document::openProjectFile(copy, store::OpenMode::ReadWrite), QStringLiteral("mb123")));
  const QString stored = ostrel::document::filePassword(copy);
  ASSERT_FALSE(stored.isEmpty());
  EXPECT_TRUE(ostrel::document::verifyPassword(stored, QStringLiteral("mb123")));
  EXPECT_FALSE(ostrel::document::verifyPassword(stored, QStringLiteral("mb124")));
}

}  // namespace
