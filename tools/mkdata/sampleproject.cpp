#include "sampleproject.h"

#include "base/keys.h"
#include "base/programfolder.h"
#include "calc/engine.h"
#include "calc/feeratesderive.h"
#include "calc/feetablecalc.h"
#include "calc/marketprice.h"
#include "calc/pricefile.h"
#include "calc/rcj.h"
#include "calc/variablesload.h"
#include "content/conversion.h"
#include "content/rowfill.h"
#include "document/documents.h"
#include "document/opener.h"
#include "document/projecttree.h"
#include "library/documentlibrary.h"
#include "shell/manager/newproject.h"
#include "store/database.h"
#include "store/values.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <stdexcept>

namespace ostrel::mkdata {

namespace {

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

QJsonObject readDescription(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read ") + path);
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
  if (doc.isNull()) fail(QStringLiteral("%1: %2").arg(path, err.errorString()));
  return doc.object();
}

QString text(const QJsonObject& o, const char* key) {
  const QString v = o.value(QLatin1String(key)).toString();
  if (v.isEmpty()) fail(QStringLiteral("sample project: no ") + QLatin1String(key));
  return v;
}

// The estimate rows of one unit below part one of its skeleton: standard items by their code in
// the item table (with the items above them that the unit lacks) and quota sub-items under them.
class UnitRows {
 public:
  UnitRows(DocSlot& doc, const store::Database& xtdb) : doc_(doc), db_(doc.gcdb), xtdb_(xtdb) {
    // The parts of the skeleton by their codes (1 part one, 2, 3, 4).
    for (const store::Row& r : db_.query(QStringLiteral("SELECT strMe, id FROM tjb WHERE sy = ? AND bg = 1 AND lbid = 2 AND strMe IS NOT NULL"),
                                         {doc.dqsy})) {
      rows_.insert(r[0].toString(), r[1].toLongLong());
    }
    if (!rows_.contains(QStringLiteral("1"))) fail(QStringLiteral("sample project: the unit has no part one"));
  }

  // The row of a standard item, made (with its missing ancestors) when the unit lacks it.
  qint64 item(const QString& code) {
    if (const auto found = rows_.constFind(code); found != rows_.constEnd()) return *found;
    const auto entry = xtdb_.queryOne(QStringLiteral("SELECT WBS, Parent, strMe, intMe, Name, Unit, gs, bl, sz, Class FROM 项目表 "
                                                     "WHERE PType = 1 AND FType = 1 AND strMe = ? ORDER BY id"),
                                      {code});
    if (!entry) fail(QStringLiteral("sample project: no standard item ") + code);
    const QString parentCode = (*entry)[2].toString().left((*entry)[2].toString().size() - 2);
    if (parentCode.isEmpty()) fail(QStringLiteral("sample project: no part for ") + code);
    const qint64 parent = item(parentCode);
    const qint64 id = nextId();
    db_.execute(QStringLiteral("INSERT INTO tjb (id, sybh, sy, syid, st, lbid, bg, WBS, Parent, strMe, intMe, deh, mc, dw, js, bl, gf, "
                               "lb, gcl, zj) VALUES (?, ?, ?, ?, -1, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '分项', 0, "
                               "(SELECT zj FROM tjb WHERE id = ?))"),
                {id, parent, doc_.dqsy, id, (*entry)[9], (*entry)[0], (*entry)[1], (*entry)[2], (*entry)[3], (*entry)[2],
                 (*entry)[4], (*entry)[5], (*entry)[6], (*entry)[7], val((*entry)[8]) != 0 ? -1 : 0, parent});
    rows_.insert(code, id);
    return id;
  }

  void quantity(qint64 id, double q) { db_.execute(QStringLiteral("UPDATE tjb SET gcl = ? WHERE id = ?"), {q, id}); }

  // A quota sub-item under an item, its quantity in the quota's unit; a measured value (haul
  // distance, thickness) converts it by its auxiliary step quota as the conversion dialog does.
  void subItem(qint64 parent, const QString& quota, double q, const QString& measured) {
    const qint64 id = nextId();
    const int depth = db_.scalar(QStringLiteral("SELECT lbid FROM tjb WHERE id = ?"), {parent}).toInt() + 1;
    db_.execute(QStringLiteral("INSERT INTO tjb (id, sybh, sy, syid, lbid, bg, lb) VALUES (?, ?, ?, ?, ?, 1, '子目')"),
                {id, parent, doc_.dqsy, id, depth});
    if (!Compute::writeQuota(doc_, id, quota, false)) fail(QStringLiteral("sample project: no quota ") + quota);
    db_.execute(QStringLiteral("UPDATE tjb SET gcl = ?, jsgs = NULL WHERE id = ?"), {q, id});
    if (measured.isEmpty()) return;
    content::ConversionSetup setup = content::loadConversion(doc_, id);
    if (setup.auxiliary.empty()) fail(QStringLiteral("sample project: no step quota for ") + quota);
    setup.auxiliary.front().actual = measured;
    const content::ConversionOutcome done = content::applyConversion(doc_, setup);
    if (!done.applied) fail(QStringLiteral("sample project: conversion of %1 refused: %2").arg(quota, done.error));
  }

  // Rows in outline order: each row's order number follows its parent's, children by id.
  void renumber() {
    QHash<qint64, QList<qint64>> children;
    QList<qint64> tops;
    for (const store::Row& r : db_.query(QStringLiteral("SELECT id, sybh FROM tjb WHERE sy = ? AND bg = 1 ORDER BY syid, id"), {doc_.dqsy})) {
      const qint64 parent = r[1].toLongLong();
      (parent == 0 ? tops : children[parent]).append(r[0].toLongLong());
    }
    int order = 0;
    const std::function<void(qint64)> visit = [&](qint64 id) {
      db_.execute(QStringLiteral("UPDATE tjb SET syid = ? WHERE id = ?"), {++order, id});
      for (const qint64 c : children.value(id)) visit(c);
    };
    for (const qint64 t : tops) visit(t);
  }

 private:
  qint64 nextId() { return db_.scalar(QStringLiteral("SELECT coalesce(max(id), 0) + 1 FROM tjb")).toLongLong(); }

  DocSlot& doc_;
  const store::Database& db_;
  const store::Database& xtdb_;
  QHash<QString, qint64> rows_;  // standard-item code → row
};

void fillUnit(DocSlot& doc, const store::Database& xtdb, const QJsonObject& unit) {
  store::Transaction tx(doc.gcdb);
  UnitRows rows(doc, xtdb);
  for (const QJsonValue& v : unit.value(QStringLiteral("items")).toArray()) {
    const QJsonObject item = v.toObject();
    const qint64 id = rows.item(text(item, "code"));
    rows.quantity(id, item.value(QStringLiteral("quantity")).toDouble());
    for (const QJsonValue& s : item.value(QStringLiteral("quotas")).toArray()) {
      const QJsonArray line = s.toArray();
      rows.subItem(id, line.at(0).toString(), line.at(1).toDouble(), line.size() > 2 ? line.at(2).toVariant().toString() : QString());
    }
  }
  rows.renumber();
  for (const QJsonValue& v : unit.value(QStringLiteral("information")).toArray()) {
    doc.gcdb.execute(QStringLiteral("UPDATE gcxx SET nr = ? WHERE sy = ? AND bl = ?"),
                     {v.toArray().at(1).toString(), doc.dqsy, v.toArray().at(0).toString()});
  }
  tx.commit();
}

// The unit's market prices from the price file (an alternative keeps the file's main price), the
// machine shifts and mixes priced again from their breakdowns by the resource summary, the estimate
// recalculated, the fee tables computed and the estimate recalculated with their totals.
void priceAndCompute(DocSlot& doc, const QString& priceFile) {
  calc::rcj(doc, doc.dqsy, 0);
  const calc::PriceFile file = calc::readPriceFile(priceFile, Keys::current().price);
  const calc::PricePlan plan = calc::planPriceFile(doc, doc.dqsy, file);
  const calc::PriceResult saved = calc::savescdj(doc, calc::chosenPrices(plan, {}));
  if (!saved.ok) fail(QStringLiteral("sample project: prices not taken: ") + saved.message);
  calc::rcj(doc, doc.dqsy, 0);
  calc::jsrcjhj(doc, doc.dqsy);
  calc::recalculateUnit(doc, 1);
  calc::loadqtfy(doc, doc.dqsy);
  calc::recalculateUnit(doc, 1);
}

}  // namespace

void buildSampleProject(const QString& descriptionPath, const QString& distDir) {
  const QJsonObject description = readDescription(descriptionPath);
  ProgramFolder::setHome(distDir);
  Keys::reload();

  Documents docs;
  docs.xtdb = store::Database::open(ProgramFolder::path(QStringLiteral("定额文件/st.stk")), QString(), store::OpenMode::ReadOnly);
  docs.setdb = store::Database::open(ProgramFolder::path(QStringLiteral("glzj.sys")), QString(), store::OpenMode::ReadOnly);
  docs.bindLibrary = [](DocSlot& doc) { return library::bindDocumentLibrary(doc, library::libraryPath(doc.dekmc)); };

  manager::ContentSources sources;
  sources.xtdb = docs.xtdb;
  sources.setdb = docs.setdb;
  sources.feeFolder = ProgramFolder::path(QStringLiteral("费用文件"));
  sources.deriveRates = [&docs](const store::Database& db, int unit) {
    DocSlot rates;
    rates.program = &docs;
    rates.gcdb = db;
    calc::newflAll(rates, unit);
  };

  const QJsonArray units = description.value(QStringLiteral("units")).toArray();
  if (units.isEmpty()) fail(QStringLiteral("sample project: no unit"));
  manager::UnitRequest request;
  request.jjlb = description.value(QStringLiteral("jjlb")).toInt(2);
  request.category = text(description, "category");
  request.projectName = text(description, "projectName");
  request.library = text(description, "library");
  request.templateName = text(description, "template");
  request.itemTable = text(description, "itemTable");
  request.sgdw = description.value(QStringLiteral("sgdw")).toString();
  request.bzr = description.value(QStringLiteral("bzr")).toString();
  request.unitName = text(units.first().toObject(), "name");
  const QString folder = ProgramFolder::path(QStringLiteral("我的工程文件"));
  const manager::WizardOutcome made = manager::createProject(folder, request.templateName, request, sources);
  if (!made.ok) fail(QStringLiteral("sample project: ") + made.message);

  const int slot = 0;
  const document::OpenedDocument opened = document::openfile(docs, slot, made.path, [](auto&) { return false; });
  if (opened.status != document::OpenStatus::Opened) fail(QStringLiteral("sample project: cannot open ") + made.path);
  DocSlot& doc = docs.slot(slot);
  std::vector<qint64> ids{made.unit};
  for (int k = 1; k < units.size(); ++k) {
    request.unitName = text(units.at(k).toObject(), "name");
    const manager::WizardOutcome added = manager::addUnitProject(doc.gcdb, request, sources);
    if (!added.ok) fail(QStringLiteral("sample project: ") + added.message);
    ids.push_back(added.unit);
  }
  const QString priceFile = ProgramFolder::path(QStringLiteral("价格文件/") + text(description, "priceFile") + QStringLiteral(".qzjg"));
  for (int k = 0; k < units.size(); ++k) {
    if (!document::opendb(docs, slot, ids[size_t(k)])) fail(QStringLiteral("sample project: cannot open a unit"));
    fillUnit(doc, docs.xtdb, units.at(k).toObject());
    priceAndCompute(doc, priceFile);
  }
  doc.gcdb.executeScript(QStringLiteral("VACUUM"));
  doc.gcdb.close();
}

}  // namespace ostrel::mkdata
