/*
 * Keeps a price file open together with its quota library, which is attached as lib so that single
 * SQL statements can compare the two. Opening reads the description, finds the library by its zy
 * and, when there is none, sets a message that the methods reading lib test first. Typed and
 * imported prices take the same path into jgk and on to the jgsy rows that follow the code.
 * Restoring and exporting both depend on which file prices differ from the quota price, the first
 * to undo those differences and the second to keep them.
 */
#include "library/prices/pricefileedit.h"

#include "base/keys.h"
#include "library/documentlibrary.h"
#include "store/fileerrors.h"
#include "store/files.h"
#include "store/numbers/values.h"

#include <QFile>
#include <QFileInfo>

namespace ostrel::library {

namespace {

const QString kLib = QStringLiteral("lib");

QString numberOrEmpty(const QVariant& v) { return v.isNull() ? QString() : numberText(val(v)); }

// Prices are doubles, so 12.5 and 12.50000000001 count as equal. The SQL in restoreQuotaPrices and
// exportChanged repeats the 1e-9 bound and has to change with it.
bool differs(const QVariant& a, const QVariant& b) { return std::abs(val(a) - val(b)) > 1e-9; }

QString notANumber() { return QStringLiteral("输入有误,请输入数字!"); }

// The same file, whether or not it exists yet.
bool sameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a), fb(b);
  // canonicalFilePath resolves links but is empty for a file that does not exist, so a new target
  // is compared by its absolute path.
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return fa.absoluteFilePath() == fb.absoluteFilePath();
}

}  // namespace

QString missingLibraryMessage(const QString& zy) { return QStringLiteral("没有找到定额库,请先安装[%1]定额库").arg(zy); }

PriceFileSession PriceFileSession::open(const QString& path) {
  PriceFileSession s;
  s.db_ = store::Database::open(path, Keys::current().price, store::OpenMode::ReadWrite);
  s.path_ = path;
  if (const auto row = s.db_.queryOne(QStringLiteral("SELECT zy, yj FROM xt LIMIT 1"))) {
    s.zy_ = (*row)[0].toString();
    s.yj_ = (*row)[1].toString();
  }
  const QString lib = libraryPath(s.zy_);
  if (lib.isEmpty() || !QFileInfo(lib).isFile()) {
    // The session stays open without lib; a non-empty missing_ is the sign that lib.cjb must not
    // be queried.
    s.missing_ = missingLibraryMessage(s.zy_);
    return s;
  }
  s.db_.attach(lib, Keys::current().library, kLib);
  return s;
}

void PriceFileSession::close() {
  db_.close();
  db_ = {};
}

std::vector<PriceLine> PriceFileSession::lines(int mode) const {
  std::vector<PriceLine> out;
  if (!missing_.isEmpty()) return out;
  // The left join keeps materials the file has no price for, and the last column tells a missing
  // jgk row from one whose price is null.
  store::Statement st = db_.prepare(QStringLiteral(
      "SELECT c.cjid, c.mc, c.xhgg, c.dw, c.dedj, c.scdj, j.scdj, j.cjid IS NOT NULL "
      "FROM lib.cjb c LEFT JOIN jgk j ON j.cjid = c.cjid ORDER BY c.rowid"));
  while (st.next()) {
    PriceLine line;
    const QVariant dedj = st.value(4);
    const QVariant filePrice = st.value(6);
    // Quota price 10, library price 12, file price 10: not marked, and scdj below shows the
    // library's 12. With a file price of 11 the line is marked and shows 11.
    line.marked = st.value(7).toBool() && differs(filePrice, dedj);
    if (mode == 0 && !line.marked) continue;
    line.cjid = st.value(0).toString();
    line.mc = st.value(1).toString();
    line.xhgg = st.value(2).toString();
    line.dw = st.value(3).toString();
    line.dedj = numberOrEmpty(dedj);
    line.scdj = numberOrEmpty(line.marked ? filePrice : st.value(5));
    out.push_back(std::move(line));
  }
  return out;
}

QString PriceFileSession::setPrice(const QString& code, const QString& text) {
  const QString t = text.trimmed();
  if (!isNumeric(t)) return notANumber();
  // Goes through storePrices even for one code, so that the alternative prices follow.
  storePrices({{code, val(t)}});
  return {};
}

void PriceFileSession::storePrices(const std::vector<std::pair<QString, double>>& prices) {
  store::Transaction tr = db_.transaction();
  // Needs the unique cjid of jgk: a code already there makes the insert a no-op, and the update
  // after it sets the price.
  store::Statement add = db_.prepare(QStringLiteral("INSERT OR IGNORE INTO jgk (cjid, scdj) VALUES (?, ?)"));
  store::Statement set = db_.prepare(QStringLiteral("UPDATE jgk SET scdj = ? WHERE cjid = ?"));
  // Matches cjid1, the code an alternative takes its price from, and not cjid, the code it belongs
  // to.
  store::Statement follow = db_.prepare(QStringLiteral("UPDATE jgsy SET scdj = ? WHERE cjid1 = ?"));
  for (const auto& [code, price] : prices) {
    add.bind(1, code).bindNumber(2, price).execute();
    set.bindNumber(1, price).bind(2, code).execute();
    follow.bindNumber(1, price).bind(2, code).execute();
  }
  tr.commit();
}

void PriceFileSession::restoreQuotaPrices() {
  if (!missing_.isEmpty()) return;
  store::Transaction tr = db_.transaction();
  const QString changed = QStringLiteral(
      "SELECT j.cjid FROM jgk j JOIN lib.cjb c ON c.cjid = j.cjid WHERE abs(ifnull(j.scdj, 0) - ifnull(c.dedj, 0)) > 1e-9");
  // jgsy has to go first. The jgk update makes the prices equal, after which the inner SELECT
  // would no longer find the changed codes.
  db_.execute(QStringLiteral("UPDATE jgsy SET scdj = (SELECT c.dedj FROM lib.cjb c WHERE c.cjid = jgsy.cjid1) WHERE cjid1 IN (") +
              changed + QLatin1Char(')'));
  db_.execute(QStringLiteral("UPDATE jgk SET scdj = (SELECT c.dedj FROM lib.cjb c WHERE c.cjid = jgk.cjid) WHERE cjid IN (") + changed +
              QLatin1Char(')'));
  tr.commit();
}

bool PriceFileSession::hasMaterial(const QString& code) const {
  if (!missing_.isEmpty() || code.isEmpty()) return false;
  return db_.queryOne(QStringLiteral("SELECT 1 FROM lib.cjb WHERE cjid = ?"), {code}).has_value();
}

std::vector<PriceAlternativeRow> PriceFileSession::alternatives(const QString& code) const {
  std::vector<PriceAlternativeRow> out;
  // jgsy has no unique code, so the rowid is read along to name the row for later edits and
  // deletion.
  store::Statement st = db_.prepare(QStringLiteral("SELECT rowid, cjid, cjid1, scdj, note FROM jgsy WHERE cjid = ? ORDER BY rowid"));
  st.bind(1, code);
  while (st.next()) {
    out.push_back({st.value(0).toLongLong(), st.value(1).toString(), st.value(2).toString(), numberOrEmpty(st.value(3)),
                   st.value(4).toString()});
  }
  return out;
}

qint64 PriceFileSession::addAlternative(const QString& code) {
  if (code.isEmpty()) return 0;
  // Only the owning code is set; the other columns keep their defaults until setAlternative fills
  // them.
  db_.execute(QStringLiteral("INSERT INTO jgsy (cjid) VALUES (?)"), {code});
  return db_.lastInsertId();
}

void PriceFileSession::deleteAlternative(qint64 rowid) { db_.execute(QStringLiteral("DELETE FROM jgsy WHERE rowid = ?"), {rowid}); }

QString PriceFileSession::setAlternative(qint64 rowid, AlternativeField field, const QString& text) {
  switch (field) {
    case AlternativeField::Cjid1:
      // Changing the followed code leaves scdj as it is; the row takes a price at the next
      // storePrices for that code.
      db_.execute(QStringLiteral("UPDATE jgsy SET cjid1 = ? WHERE rowid = ?"), {text, rowid});
      break;
    case AlternativeField::Scdj: {
      const QString t = text.trimmed();
      if (!isNumeric(t)) return notANumber();
      db_.execute(QStringLiteral("UPDATE jgsy SET scdj = ? WHERE rowid = ?"), {val(t), rowid});
      break;
    }
    case AlternativeField::Note:
      db_.execute(QStringLiteral("UPDATE jgsy SET note = ? WHERE rowid = ?"), {text, rowid});
      break;
  }
  return {};
}

void PriceFileSession::setBasis(const QString& text) {
  db_.execute(QStringLiteral("UPDATE xt SET yj = ?"), {text.isEmpty() ? QVariant() : QVariant(text)});
  // Set after the statement, so yj_ keeps the old text if the update raises.
  yj_ = text;
}

QString PriceFileSession::exportChanged(const QString& target, const std::function<void(const store::Database&)>& check) const {
  if (sameFile(target, path_)) return QStringLiteral("不能导出到正在打开的价格文件，请另选文件名！");
  const QString temp = store::temporaryPathFor(target);
  try {
    db_.exportTo(temp, Keys::current().price);
    {
      const store::Database copy = store::Database::open(temp, Keys::current().price, store::OpenMode::ReadWrite);
      // Without a library there is no quota price to compare with, and the copy keeps all its jgk
      // rows.
      if (missing_.isEmpty()) {
        copy.attach(libraryPath(zy_), Keys::current().library, kLib);
        // With a quota price of 10, a file price of 10 is deleted and 12 stays. Codes the library
        // lacks stay too, since EXISTS finds no row for them.
        copy.execute(QStringLiteral(
            "DELETE FROM jgk WHERE EXISTS (SELECT 1 FROM lib.cjb c WHERE c.cjid = jgk.cjid "
            "AND abs(ifnull(c.dedj, 0) - ifnull(jgk.scdj, 0)) <= 1e-9)"));
        copy.detach(kLib);
      }
      if (check) check(copy);
    }
    // The block above has let go of the copy by now. Its content is synced before the rename, so
    // that the target does not get a name whose data is still unwritten.
    store::syncFile(temp);
    store::replaceFile(temp, target);
  } catch (const store::StoreError& e) {
    QFile::remove(temp);
    return QStringLiteral("导出价格文件失败：") + store::userMessage(e);
  }
  return {};
}

}  // namespace ostrel::library
