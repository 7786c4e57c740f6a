#pragma once
// A fresh program folder with the databases the new-project wizard reads, and small readers of the
// project files it makes.

#include "base/keys.h"
#include "base/programfolder.h"
#include "shell/manager/newproject.h"
#include "store/database.h"
#include "support/testhome.h"

#include <QDir>
#include <QStringList>

namespace ostrel::test {

struct Wizard {
  TestHome home;
  manager::ContentSources sources;
  QString folder = home.path() + QStringLiteral("/我的工程文件");
  QList<int> derived;  // units whose rates were derived from their parameters

  Wizard() {
    sources.xtdb = store::Database::open(home.file(QStringLiteral("定额文件/st.stk")), QString(), store::OpenMode::ReadOnly);
    sources.setdb = store::Database::open(home.file(QStringLiteral("glzj.sys")), QString(), store::OpenMode::ReadWrite);
    sources.feeFolder = home.file(QStringLiteral("费用文件"));
    sources.deriveRates = [this](const store::Database&, int unit) { derived << unit; };
  }

  static manager::UnitRequest request(int jjlb, const QString& category, const QString& templateName, const QString& itemTable,
                                      const QString& library = QStringLiteral("公路工程预算定额2007")) {
    manager::UnitRequest r;
    r.jjlb = jjlb;
    r.category = category;
    r.templateName = templateName;
    r.itemTable = itemTable;
    r.library = library;
    r.projectName = QStringLiteral("某高速公路");
    r.unitName = QStringLiteral("第一合同段");
    r.sgdw = QStringLiteral("第一工程公司");
    r.bzr = QStringLiteral("王工");
    return r;
  }

  manager::WizardOutcome create(const manager::UnitRequest& r) { return manager::createProject(folder, r.templateName, r, sources); }

  // Every file of the target folder, hidden ones too.
  QStringList folderFiles() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name); }
};

// A road project of the 2007 budget rules with its unit 第一合同段, made as the new-project wizard
// makes it under 我的工程文件 of a program folder whose standards database is already open (in the
// window tests the application's), its rates derived from the standards. The sources and the
// request serve for adding a further unit.
struct RoadProject {
  manager::ContentSources sources;
  manager::UnitRequest request;
  manager::WizardOutcome made;
};

inline RoadProject makeRoadProject(const TestHome& home, const store::Database& xtdb, const QString& projectName) {
  RoadProject p;
  p.sources.xtdb = xtdb;
  p.sources.setdb = store::Database::open(home.file(QStringLiteral("glzj.sys")), QString(), store::OpenMode::ReadOnly);
  p.sources.feeFolder = home.file(QStringLiteral("费用文件"));
  p.sources.deriveRates = manager::standardRates();
  p.request = Wizard::request(2, QStringLiteral("路线工程"), QStringLiteral("公路工程概预算2007"), QStringLiteral("公路工程概预算项目表(2007)"));
  p.request.projectName = projectName;
  p.made = manager::createProject(home.file(QStringLiteral("我的工程文件")), p.request.templateName, p.request, p.sources);
  return p;
}

inline store::Database openProject(const QString& path) {
  return store::Database::open(path, Keys::current().project, store::OpenMode::ReadWrite);
}

// Rows of a query as lines of texts joined by "|", for comparing whole tables.
inline QStringList lines(const store::Database& db, const QString& sql, const QVariantList& params = {}) {
  QStringList out;
  for (const store::Row& row : db.query(sql, params)) {
    QStringList cells;
    for (const QVariant& v : row.values()) cells << (v.isNull() ? QStringLiteral("∅") : v.toString());
    out << cells.join(QLatin1Char('|'));
  }
  return out;
}

}  // namespace ostrel::test
