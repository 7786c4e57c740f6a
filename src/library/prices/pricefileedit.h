#pragma once
// An open price file against the materials of its quota library (the price-file window's data):
// the library's materials overlaid by the file's prices in one query, price edits that carry the
// alternative prices following the code, the alternative prices of a code, the compilation basis,
// and the export of the changed prices into a new file. The library is attached to the price
// file's connection by a bound path; every change runs in one transaction.

#include "store/database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace ostrel::library {

// One material of the library as the window lists it.
struct PriceLine {
  QString cjid, mc, xhgg, dw;
  QString dedj;         // quota price (text of the stored number)
  QString scdj;         // the file's price when it differs from the quota price, else the library's
  bool marked = false;  // the file's price differs from the quota price (shown bold)
};

// One alternative price (jgsy row) of a code.
struct PriceAlternativeRow {
  qint64 rowid = 0;
  QString cjid, cjid1, scdj, note;
};

// The columns of jgsy a user edits.
enum class AlternativeField { Cjid1, Scdj, Note };

class PriceFileSession {
 public:
  PriceFileSession() = default;

  // Opens a price file with the price key and reads its description. A file that cannot be opened
  // raises store::StoreError. The library is attached only when it exists (see libraryMissing).
  static PriceFileSession open(const QString& path);

  bool isOpen() const { return db_.isOpen(); }
  QString path() const { return path_; }
  QString zy() const { return zy_; }
  QString yj() const { return yj_; }
  // "没有找到定额库,请先安装[zy]定额库" when the library of zy is not there, else empty.
  QString libraryMissing() const { return missing_; }
  const store::Database& db() const { return db_; }
  void close();

  // Frmjgwj.loadjgcj: every library material in stored order (mode 1), or only the marked ones
  // (mode 0).
  std::vector<PriceLine> lines(int mode) const;

  // After edit of the market price: a text that is no number is refused with the message
  // "输入有误,请输入数字!" and nothing stored; otherwise the code's jgk row takes it (added when
  // missing) and so does every jgsy row following the code. Answers the refusal, empty when stored.
  QString setPrice(const QString& code, const QString& text);

  std::vector<PriceAlternativeRow> alternatives(const QString& code) const;
  // butcr: a new alternative price of the code (nothing for an empty code); answers its rowid.
  qint64 addAlternative(const QString& code);
  void deleteAlternative(qint64 rowid);
  // A typed price that is no number is refused (the message), nothing stored.
  QString setAlternative(qint64 rowid, AlternativeField field, const QString& text);

  // The basis box: xt.yj takes the whole text (null when empty).
  void setBasis(const QString& text);

  // butdc: a copy of the file without the jgk rows of library codes whose price equals the quota
  // price, written beside target and renamed over it when complete (an existing target stays whole
  // on any failure). The open file itself is never the target: answers a refusal then, and the
  // store's message when writing failed; empty on success. check, when given, sees the finished
  // copy before it replaces the target (raising refuses it).
  QString exportChanged(const QString& target, const std::function<void(const store::Database&)>& check = {}) const;

  // True when the library has this material (compared without regard to case).
  bool hasMaterial(const QString& code) const;
  // Stores imported prices (codes of the library) in one transaction: jgk rows updated or added,
  // following jgsy rows too.
  void storePrices(const std::vector<std::pair<QString, double>>& prices);
  // The import's first question answered Yes: every code whose file price differs from its quota
  // price takes the quota price back, with the jgsy rows following it.
  void restoreQuotaPrices();

 private:
  store::Database db_;
  QString path_, zy_, yj_, missing_;
};

// "没有找到定额库,请先安装[" + zy + "]定额库".
QString missingLibraryMessage(const QString& zy);

}  // namespace ostrel::library
