#pragma once
// The market price of a resource code (one per project file) and its market-price coefficient.
// The price is held in four places that must agree: the resource lines (hlb.scdj), the summary
// rows of every unit (rcj.scdj), the project's price list (cjb.scdj) and the estimate rows that
// stand for the resource itself (tjb.zc where tjb.deh is the code). Composites (mixes, machines)
// are priced from their components, so a component's new price reprices every composite that
// contains it, at every depth, unless option 13 (手工修改配合比机械台班单价) keeps composite
// prices by hand. Every change runs in one transaction and marks stale the figures of every unit
// that reads a price that moved (markPriceUsers).

#include "document/docslot.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ostrel::calc {

// A composite's new market price.
struct PriceChange {
  QString cjid;
  double scdj = 0;
  bool moved = false;  // some store of the code held another price
};

// What a price operation did: refused (ok false, message for the user) or the composites it
// repriced.
struct PriceResult {
  bool ok = true;
  QString message;
  std::vector<PriceChange> composites;
};

// The codes the summary grid lists (compared without regard to case), as a price operation started
// from it reads them: a composite it lists keeps its price when its components' prices sum to 0,
// one it does not list takes that 0.
using ListedCodes = QSet<QString>;

// Fortb.savescdj: the market price of one code, typed or computed. A price that is not a number is
// refused with "输入有误,请输入数字!".
PriceResult savescdj(DocSlot& doc, const QString& code, const QString& price, const ListedCodes& listed = {});

// A market price to store for a code.
struct PriceEntry {
  QString code;
  QString price;
};

// Fortb.savescdj for many codes at once (a price file, another project's prices), in one
// transaction: every price written as the single form writes it, then the composites containing any
// of the codes repriced once; a composite whose own price is among the entries keeps that price.
// A price that is not a number refuses the whole set, nothing stored. keepRunning, when given, is
// asked now and then with the milliseconds the prices have taken; once it answers false the
// transaction is rolled back, nothing stored, and the result is not ok with kPricesCancelled.
inline const QString kPricesCancelled = QStringLiteral("已取消，市场价格未作更改。");
PriceResult savescdj(DocSlot& doc, const std::vector<PriceEntry>& prices,
                     const std::function<bool(qint64 elapsedMs)>& keepRunning = {}, const ListedCodes& listed = {});

// The refusal of a coefficient-dialog factor: "请输入调价系数需为数字!" when it is no number,
// "调价系数不能为0!" for 0; empty when the factor can be used.
QString factorRefusal(const QString& factor);

// Fortb.savexs. Mode 0 sets the market-price coefficient xs of a category ("*" every code, "1"
// labour, "2" materials, "3" machinery, "5" main materials) to the factor in rcj and cjb. Mode 1
// multiplies market prices by the factor in all four stores, for the given codes (a selection of
// the summary) or, when codes is empty, for every code of the category; composites containing a
// scaled code are repriced. A factor refused by factorRefusal changes nothing.
PriceResult savexs(DocSlot& doc, int mode, const QString& factor, const QString& category, const QStringList& codes = {});

// Prices composites from their components' cjb prices, nested composites first: the price of each
// composite in `targets` (codes as stored; compared without regard to case) is written wherever
// the code is stored and answered; a composite whose sum is 0 keeps its price and is not answered,
// but with `listed` given, only when listed holds it (the others take the 0). Runs inside the
// caller's transaction.
std::vector<PriceChange> priceComposites(const store::Database& db, const QSet<QString>& targets,
                                         const ListedCodes* listed = nullptr);

// The composites containing any of the codes, directly or through other composites.
QSet<QString> compositesContaining(const store::Database& db, const QStringList& codes);

// Writes one market price into the four stores of the code. Answers whether any of them held
// another price.
bool writeMarketPrice(const store::Database& db, const QString& code, double price);

// The market prices of these codes moved: the estimate and the summary's totals of every unit with
// lines or rows of them are stale, and so is the self-procured material sheet of a unit whose
// sheet-10 rows use them (it prices its materials from them). Many codes mark every unit so.
void markPriceUsers(DocSlot& doc, const QStringList& codes);

}  // namespace ostrel::calc
