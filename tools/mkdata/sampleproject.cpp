#include "sampleproject.h"

#include "base/keys.h"
#include "base/programfolder.h"
#include "calc/engine.h"
#include "calc/feetables/feetablecalc.h"
#include "calc/prices/marketprice.h"
#include "calc/prices/materialcalc.h"
#include "calc/prices/pricefile.h"
#include "calc/rates/feeratesderive.h"
#include "calc/summary/rcj.h"
#include "calc/uptodate.h"
#include "calc/variables/variablesload.h"
#include "content/conversion/conversion.h"
#include "content/lineprices.h"
#include "content/rowfill.h"
#include "document/documents.h"
#include "document/opener.h"
#include "document/projecttree.h"
#include "library/documentlibrary.h"
#include "report/richtext/richpage.h"
#include "shell/manager/newproject.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <functional>
#include <utility>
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

// The estimate rows of one unit below the chapters of its skeleton: standard items by their code in
// the unit's item table (with the items above them that the unit lacks) and quota sub-items under
// them. In a bill project an item whose code holds "-" is a bill item (清单), counted in the bill
// when it has no items below it, as the sheet inserts it.
class UnitRows {
 public:
  UnitRows(DocSlot& doc, const store::Database& xtdb, int itemKind, bool bill) : doc_(doc), db_(doc.gcdb), xtdb_(xtdb), kind_(itemKind), bill_(bill) {
    // The chapters of the skeleton by their codes (1 part one, 2, 3, 4; 100 … 700 of a bill).
    for (const store::Row& r : db_.query(QStringLiteral("SELECT strMe, id FROM tjb WHERE sy = ? AND bg = 1 AND lbid = 2 AND strMe IS NOT NULL"),
                                         {doc.dqsy})) {
      rows_.insert(r[0].toString(), r[1].toLongLong());
    }
    if (rows_.isEmpty()) fail(QStringLiteral("sample project: the unit has no chapters"));
  }

  // The row of a standard item, made (with its missing ancestors) when the unit lacks it.
  qint64 item(const QString& code) {
    if (const auto found = rows_.constFind(code); found != rows_.constEnd()) return *found;
    const auto entry = xtdb_.queryOne(QStringLiteral("SELECT WBS, Parent, strMe, intMe, Name, Unit, gs, bl, sz, Class, "
                                                     "(SELECT p.strMe FROM 项目表 p WHERE p.PType = i.PType AND p.FType = i.FType AND p.WBS = i.Parent), "
                                                     "EXISTS (SELECT 1 FROM 项目表 c WHERE c.PType = i.PType AND c.FType = i.FType AND c.Parent = i.WBS) "
                                                     "FROM 项目表 i WHERE PType = ? AND FType = 1 AND strMe = ? ORDER BY id"),
                                      {kind_, code});
    if (!entry) fail(QStringLiteral("sample project: no standard item ") + code);
    const QString parentCode = (*entry)[10].toString();
    if (parentCode.isEmpty()) fail(QStringLiteral("sample project: no chapter for ") + code);
    // A bill item ticked in the standard tree goes under the nearest item above it that the unit
    // has (its chapter at least), as the sheet inserts it; a budget item brings its ancestors.
    const qint64 parent = bill_ ? nearest(parentCode) : item(parentCode);
    const qint64 id = nextId();
    const bool billItem = bill_ && code.contains(QLatin1Char('-'));
    db_.execute(QStringLiteral("INSERT INTO tjb (id, sybh, sy, syid, st, lbid, bg, WBS, Parent, strMe, intMe, deh, mc, dw, js, bl, gf, "
                               "lb, fs, gcl, zj) VALUES (?, ?, ?, ?, -1, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, "
                               "(SELECT zj FROM tjb WHERE id = ?))"),
                {id, parent, doc_.dqsy, id, (*entry)[9], (*entry)[0], (*entry)[1], (*entry)[2], (*entry)[3], (*entry)[2],
                 (*entry)[4], (*entry)[5], (*entry)[6], (*entry)[7], val((*entry)[8]) != 0 ? -1 : 0,
                 billItem ? QStringLiteral("清单") : QStringLiteral("分项"), billItem ? QVariant(!(*entry)[11].toBool() ? -1 : 0) : QVariant(), parent});
    rows_.insert(code, id);
    return id;
  }

  // The row of the nearest item at or above code that the unit has.
  qint64 nearest(QString code) const {
    while (!rows_.contains(code)) {
      code = xtdb_.scalar(QStringLiteral("SELECT p.strMe FROM 项目表 i JOIN 项目表 p ON p.PType = i.PType AND p.FType = i.FType AND p.WBS = i.Parent "
                                         "WHERE i.PType = ? AND i.FType = 1 AND i.strMe = ?"),
                          {kind_, code}).toString();
      if (code.isEmpty()) fail(QStringLiteral("sample project: no chapter above a bill item"));
    }
    return rows_.value(code);
  }

  // A base formula of its own (计算基数): the row's total is the formula's value.
  void formula(qint64 id, const QString& js) { db_.execute(QStringLiteral("UPDATE tjb SET js = ? WHERE id = ?"), {js, id}); }

  void quantity(qint64 id, double q) { db_.execute(QStringLiteral("UPDATE tjb SET gcl = ? WHERE id = ?"), {q, id}); }

  // A quota sub-item under a row of either sheet, its quantity in the quota's unit, converted as the
  // conversion dialog does: a measured value (haul distance, thickness) by its auxiliary step quota,
  // footnote options ticked by their captions, the row's mix swapped for another mix of the library.
  void subItem(qint64 parent, const QJsonArray& line) {
    const QString quota = line.at(0).toString();
    const qint64 id = nextId();
    const auto at = db_.queryOne(QStringLiteral("SELECT lbid, bg FROM tjb WHERE id = ?"), {parent});
    if (!at) fail(QStringLiteral("sample project: no parent row for ") + quota);
    db_.execute(QStringLiteral("INSERT INTO tjb (id, sybh, sy, syid, lbid, bg, lb) VALUES (?, ?, ?, ?, ?, ?, '子目')"),
                {id, parent, doc_.dqsy, id, (*at)[0].toInt() + 1, (*at)[1]});
    if (!content::writeQuota(doc_, id, quota, false)) fail(QStringLiteral("sample project: no quota ") + quota);
    // Its lines at the project's market prices, as typing the quota leaves them.
    content::priceRowLines(doc_, id);
    db_.execute(QStringLiteral("UPDATE tjb SET gcl = ?, jsgs = NULL WHERE id = ?"), {line.at(1).toDouble(), id});
    const QString measured = line.size() > 2 && !line.at(2).isNull() ? line.at(2).toVariant().toString() : QString();
    const QJsonObject choices = line.size() > 3 ? line.at(3).toObject() : QJsonObject();
    if (measured.isEmpty() && choices.isEmpty()) return;
    content::ConversionSetup setup = content::loadConversion(doc_, id);
    if (!measured.isEmpty()) {
      if (setup.auxiliary.empty()) fail(QStringLiteral("sample project: no step quota for ") + quota);
      setup.auxiliary.front().actual = measured;
    }
    if (const QString option = choices.value(QStringLiteral("option")).toString(); !option.isEmpty()) {
      const auto found = std::find_if(setup.options.begin(), setup.options.end(),
                                      [&](const content::OptionRule& o) { return o.name.contains(option); });
      if (found == setup.options.end()) fail(QStringLiteral("sample project: no option %1 for %2").arg(option, quota));
      found->ticked = true;
    }
    setup.pickedMix = choices.value(QStringLiteral("mix")).toString();
    const content::ConversionOutcome done = content::applyConversion(doc_, setup);
    if (!done.applied) fail(QStringLiteral("sample project: conversion of %1 refused: %2").arg(quota, done.error));
  }

  // The quota sub-items of a JSON list under a row.
  void subItems(qint64 parent, const QJsonArray& lines) {
    for (const QJsonValue& s : lines) subItem(parent, s.toArray());
  }

  // Rows in outline order: each row's order number follows its parent's, children by id.
  void renumber(int sheet) {
    QHash<qint64, QList<qint64>> children;
    QList<qint64> tops;
    for (const store::Row& r : db_.query(QStringLiteral("SELECT id, sybh FROM tjb WHERE sy = ? AND bg = ? ORDER BY syid, id"), {doc_.dqsy, sheet})) {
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
  int kind_;   // PType of the unit's item table
  bool bill_;  // a bill-of-quantities project (招标文件, 投标文件)
  QHash<QString, qint64> rows_;  // standard-item code → row
};

// The item table of the sample's kind: PType of 项目表 and whether it is a bill of quantities.
struct ItemKind {
  int table = 1;
  bool bill = false;
};

void fillUnit(DocSlot& doc, const store::Database& xtdb, ItemKind kind, const QJsonObject& unit) {
  store::Transaction tx(doc.gcdb);
  UnitRows rows(doc, xtdb, kind.table, kind.bill);
  for (const QJsonValue& v : unit.value(QStringLiteral("items")).toArray()) {
    const QJsonObject item = v.toObject();
    const qint64 id = rows.item(text(item, "code"));
    rows.quantity(id, item.value(QStringLiteral("quantity")).toDouble());
    if (const QString js = item.value(QStringLiteral("formula")).toString(); !js.isEmpty()) rows.formula(id, js);
    rows.subItems(id, item.value(QStringLiteral("quotas")).toArray());
  }
  rows.renumber(1);
  for (const QJsonValue& v : unit.value(QStringLiteral("information")).toArray()) {
    doc.gcdb.execute(QStringLiteral("UPDATE gcxx SET nr = ? WHERE sy = ? AND bl = ?"),
                     {v.toArray().at(1).toString(), doc.dqsy, v.toArray().at(0).toString()});
  }
  // The route length, as typed on the file-attributes page: the top rows measured in road
  // kilometres take it as their quantity.
  if (const double length = unit.value(QStringLiteral("length")).toDouble(); length > 0) {
    doc.gcdb.execute(QStringLiteral("UPDATE gcxx SET nr = ? WHERE sy = ? AND bl = 'sl'"), {QString::number(length), doc.dqsy});
    doc.gcdb.execute(QStringLiteral("UPDATE tjb SET gcl = ? WHERE dw IN ('公路公里', 'km') AND lbid <= 2 AND sy = ?"), {length, doc.dqsy});
  }
  tx.commit();
}

// The unit's market prices from the price file (an alternative keeps the file's main price).
void applyPrices(DocSlot& doc, const QString& priceFile) {
  calc::rcj(doc, doc.dqsy, 0);
  const calc::PriceFile file = calc::readPriceFile(priceFile, Keys::current().price);
  const calc::PricePlan plan = calc::planPriceFile(doc, doc.dqsy, file);
  const calc::PriceResult saved = calc::savescdj(doc, calc::chosenPrices(plan, {}));
  if (!saved.ok) fail(QStringLiteral("sample project: prices not taken: ") + saved.message);
}

void check(const calc::MaterialResult& r, const QString& code) {
  if (!r.done) fail(QStringLiteral("sample project: material calculation of %1 refused %2").arg(code, r.message));
}

// The unit-price calculations of the unit's materials (材料计算): the card's fields, its freight lines
// and, for a self-procured material, its row of sheet 10 with the quota sub-items of quarrying,
// loading and haul, whose unit price becomes the material's source price.
void materialPrices(DocSlot& doc, const store::Database& xtdb, ItemKind kind, const QJsonArray& materials) {
  const int unit = doc.dqsy;
  // The numeric fields a description may give, as the calculation grid takes them.
  const std::pair<const char*, int> numbers[] = {{"ycshl", calc::kYcshl}, {"ywshl", calc::kYwshl}, {"cgbgfl", calc::kCgbgfl},
                                                 {"bz", calc::kBz}, {"dedj", calc::kDedj}};
  QStringList selfProcured;
  for (const QJsonValue& v : materials) {
    const QJsonObject m = v.toObject();
    const QString code = text(m, "code");
    const QJsonObject own = m.value(QStringLiteral("selfProcured")).toObject();
    check(calc::jsclj(doc, unit, calc::kDd, m.value(QStringLiteral("dd")).toString(), code, [&] { return !own.isEmpty(); }), code);
    for (const auto& [key, field] : numbers) {
      const QJsonValue given = m.value(QLatin1String(key));
      if (!given.isUndefined()) check(calc::jsclj(doc, unit, field, given.toDouble(), code), code);
    }
    qint64 line = doc.gcdb.scalar(QStringLiteral("SELECT min(id) FROM 运费计算 WHERE cjid = ?"), {code}).toLongLong();
    for (const QJsonValue& f : m.value(QStringLiteral("freight")).toArray()) {
      const QJsonArray values = f.toArray();  // dd, ysgj, dwyz, yj, zsdj, zssl, qtfy, yjzj, ss
      for (int c = 0; c < values.size(); ++c) {
        if (values.at(c).isNull()) continue;
        check(calc::storeFreight(doc, unit, code, line, c + 1, values.at(c).toVariant().toString()), code);
      }
      line = 0;
    }
    if (own.isEmpty()) continue;
    store::Transaction tx(doc.gcdb);
    UnitRows rows(doc, xtdb, kind.table, kind.bill);
    const qint64 row = doc.gcdb.scalar(QStringLiteral("SELECT id FROM tjb WHERE sy = ? AND bg = 10 AND debh = ?"), {unit, code}).toLongLong();
    if (row == 0) fail(QStringLiteral("sample project: no self-procured row for ") + code);
    rows.quantity(row, own.value(QStringLiteral("quantity")).toDouble());
    rows.subItems(row, own.value(QStringLiteral("quotas")).toArray());
    rows.renumber(10);
    tx.commit();
    selfProcured << code;
  }
  // The machine shifts of quarrying and haul priced from their breakdowns before sheet 10 is
  // computed; then sheet 10 and the material prices it gives, in the program's one order.
  calc::rcj(doc, unit, 0);
  calc::markStale(doc, unit, calc::Derived::MaterialSheet);
  calc::bringUpToDate(doc, unit, true);
}

// The project's rich-text pages (封面, 总说明): HTML files beside the description, stored as the
// page editor stores them, with the markers the pages fill from the project information.
void richPages(const DocSlot& doc, const QString& descriptionPath, const QJsonObject& pages) {
  const QDir dir = QFileInfo(descriptionPath).dir();
  for (auto it = pages.constBegin(); it != pages.constEnd(); ++it) {
    QFile f(dir.filePath(it.value().toString()));
    if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read ") + f.fileName());
    if (!report::storeRichPage(doc.gcdb, it.key(), QString::fromUtf8(f.readAll()))) fail(QStringLiteral("sample project: no page ") + it.key());
  }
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
  ItemKind kind;
  const auto table = docs.xtdb.queryOne(QStringLiteral("SELECT wjlb FROM 项目表类别 WHERE jjlb = ? AND mc = ? AND note = ? ORDER BY rowid"),
                                        {request.jjlb, request.category, request.itemTable});
  if (!table) fail(QStringLiteral("sample project: no item table ") + request.itemTable);
  kind.table = (*table)[0].toInt();
  kind.bill = request.jjlb <= 1;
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
  const auto use = [&](int k) {
    if (!document::opendb(docs, slot, ids[size_t(k)])) fail(QStringLiteral("sample project: cannot open a unit"));
  };
  for (int k = 0; k < units.size(); ++k) {
    use(k);
    fillUnit(doc, docs.xtdb, kind, units.at(k).toObject());
    applyPrices(doc, priceFile);
  }
  // Material prices are the project's own: worked out once, on the sheet 10 of the unit that lists them.
  for (int k = 0; k < units.size(); ++k) {
    const QJsonArray materials = units.at(k).toObject().value(QStringLiteral("materials")).toArray();
    if (materials.isEmpty()) continue;
    use(k);
    materialPrices(doc, docs.xtdb, kind, materials);
  }
  // The main resources ticked in the resource summary, as a user does for the usage analysis.
  use(0);
  for (const QJsonValue& code : description.value(QStringLiteral("mainResources")).toArray()) {
    if (!calc::setAttribute(doc, code.toString(), QStringLiteral("zc"), QStringLiteral("-1"))) fail(QStringLiteral("sample project: main resource ") + code.toString());
  }
  // Every figure of every unit computed in the program's one order, the units again until none is
  // left stale (a unit's materials price what another reads): what 造价计算 of every unit leaves,
  // so that the project opens at its fixed point.
  for (const qint64 unit : ids) calc::markUnitRecalculation(doc, int(unit));
  calc::bringEveryUnitUpToDate(doc, true);
  richPages(doc, descriptionPath, description.value(QStringLiteral("pages")).toObject());
  doc.gcdb.executeScript(QStringLiteral("VACUUM"));
  doc.gcdb.close();
}

}  // namespace ostrel::mkdata
