#pragma once
// A project made from the shipped template with the shipped sample library open, its estimate
// sheets built, the fee rates of the template's fee-rate file and the calculation engine lent to
// the content operations: what typing into a sheet works on.

#include "calc/operation.h"
#include "calc/rates/feerates.h"
#include "followfigures.h"
#include "library/documentlibrary.h"
#include "shell/appstate.h"
#include "support/programdoc.h"
#include "base/keys.h"
#include "sheet/editing/celledit.h"
#include "sheet/editing/typing.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"
#include "support/sampleproject.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel::test {

class TypingFixture : public ::testing::Test {
 protected:
  TypingFixture() {
    doc_.gcdb = makeSampleProject(home_);
    EXPECT_TRUE(library::opendek(doc_, sampleLibrary(home_)).opened);
    doc_.dqsy = 2;
    doc_.gclb = QStringLiteral("一类");
    doc_.zblx = 2;
    const store::Database& db = doc_.gcdb;
    db.attach(home_.file(QStringLiteral("费用文件/公路工程概预算2007.qzfl")), Keys::current().project, QStringLiteral("rates"));
    db.execute(QStringLiteral("DELETE FROM fl WHERE sy = 2"));
    db.execute(QStringLiteral("INSERT INTO fl SELECT * FROM rates.fl WHERE sy = 2"));
    db.detach(QStringLiteral("rates"));
    AppState& app = AppState::instance();
    savedStandards_ = app.xtdb;
    app.xtdb = store::Database::open(home_.file(QStringLiteral("定额文件/st.stk")), QString(), store::OpenMode::ReadOnly);
    calc::rereadRates(doc_);  // as the document's set-up leaves it: the rates are read on the first costing
    rebuild();
  }
  ~TypingFixture() override {
    AppState::instance().xtdb = savedStandards_;
  }

  // Builds both sheets again from tjb, every row shown.
  void rebuild() {
    sheet::settjb(doc_, sheet1_, sheet10_);
    sheet1_.grid().outline(-1);
  }
  // Adds an estimate row of sheet 1 (name and unit optional) and rebuilds the sheets.
  qint64 addRow(qint64 parent, int lbid, const QString& lb, const QString& mc = QString(), const QString& dw = QString(),
                double gcl = 0) {
    const qint64 id = doc_.gcdb.scalar(QStringLiteral("SELECT max(id) + 1 FROM tjb")).toLongLong();
    doc_.gcdb.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, dw, gcl) VALUES (?, 2, 1, ?, ?, ?, ?, ?, ?, ?)"),
                      {id, parent, id, lbid, lb, mc.isEmpty() ? QVariant() : QVariant(mc), dw.isEmpty() ? QVariant() : QVariant(dw), gcl});
    rebuild();
    return id;
  }
  int row(qint64 id) const { return sheet1_.findRow(id); }
  // Sub-item row 4 and three more sub-items of the section, each with a quota, all counted for the
  // spread and in the total; answers their ids, row 4 first.
  std::vector<qint64> addPricedItems() {
    std::vector<qint64> items{4};
    for (int i = 0; i < 3; ++i) items.push_back(addRow(3, 4, QStringLiteral("子目")));
    for (size_t i = 0; i < items.size(); ++i) type(items[i], i % 2 ? QStringLiteral("2-1-7-5") : QStringLiteral("1-1-9-5"));
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET tj = -1, zs = -1 WHERE sy = 2"));
    return items;
  }
  // Runs the writes as one command of the write path (calc/operation.h), as the window does.
  template <typename Write>
  void command(Write&& write) {
    calc::Operation op(doc_);
    write();
    op.commit();
  }
  // Types a quota code into the row and enters it (replace: over the row's quota).
  bool type(qint64 id, const QString& code, bool replace = false) {
    bool known = false;
    command([&] { known = sheet::applyTypedCode(doc_, sheet1_, row(id), code, replace); });
    return known;
  }
  // Types text into a cell of the row and leaves the cell.
  void edit(qint64 id, int col, const QString& text) {
    const QString old = sheet1_.grid().text(row(id), col);
    sheet1_.grid().setText(row(id), col, text);
    command([&] { sheet::afterEdit(doc_, sheet1_, row(id), col, old); });
  }
  QVariant field(qint64 id, const char* column) const {
    return doc_.gcdb.scalar(QStringLiteral("SELECT %1 FROM tjb WHERE id = ?").arg(QLatin1String(column)), {id});
  }
  QString text(qint64 id, int col) const { return sheet1_.grid().text(row(id), col); }

  TestHome home_;
  DocSlot doc_ = documentOfTheProgram();
  sheet::SheetGrid sheet1_{1};
  sheet::SheetGrid sheet10_{10};
  FollowFigures follow_{doc_, {&sheet1_, &sheet10_}};  // the sheets and the status text follow the commits

 private:
  store::Database savedStandards_;
};

}  // namespace ostrel::test
