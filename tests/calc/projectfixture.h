#pragma once
// A project file for calculation tests and benchmarks: a copy of the shipped template
// 公路工程概预算2007 (the tables of a project file), by default without the template's fee programs
// and variables so that a test states exactly the lines it computes with, and a document slot that
// has it open.

#include "shell/appstate.h"
#include "support/programdoc.h"
#include "store/database.h"
#include "support/shipped.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

namespace ostrel::test {

// The values of a row by column name: M({{"lb", "子目"}, {"gcl", 3}}).
inline QVariantMap M(std::initializer_list<std::pair<const char*, QVariant>> items) {
  QVariantMap m;
  for (const auto& [k, v] : items) m.insert(QString::fromUtf8(k), v);
  return m;
}

inline const QString& projectTemplate() {
  static const QString path = QStringLiteral("模板文件/公路工程概预算2007.qzgl");
  return path;
}

class ProjectFixture {
  QTemporaryDir dir_;  // first, so that the database closes before the folder goes

 public:
  enum class Content { Blank, Template };

  // Blank: the template's fee programs and variables removed; Template: the template as shipped.
  // The template is 公路工程概预算2007 unless another file of the program folder is named.
  explicit ProjectFixture(int unit = 2, Content content = Content::Blank, const QString& source = projectTemplate()) {
    if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary folder");
    const QString path = dir_.filePath(QStringLiteral("fixture.qzgl"));
    if (!QFile::copy(builtPath(source), path)) throw std::runtime_error("cannot copy the project template");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    doc.gcdb = store::Database::open(path, builtKeys().project, store::OpenMode::ReadWrite);
    if (content == Content::Blank) doc.gcdb.executeScript(QStringLiteral("delete from zjb; delete from xtbl;"));
    doc.dqsy = unit;
    doc.xsfmt = QStringLiteral("0.00");
  }

  QString folder() const { return dir_.path(); }

  // Inserts an estimate row; unit and sheet default to the document's unit and sheet 1.
  qint64 row(QVariantMap values) {
    if (!values.contains(QStringLiteral("id"))) values[QStringLiteral("id")] = ++lastId_;
    lastId_ = std::max(lastId_, values[QStringLiteral("id")].toLongLong());
    if (!values.contains(QStringLiteral("sy"))) values[QStringLiteral("sy")] = doc.dqsy;
    if (!values.contains(QStringLiteral("bg"))) values[QStringLiteral("bg")] = 1;
    if (!values.contains(QStringLiteral("syid"))) values[QStringLiteral("syid")] = ++order_;
    insert(QStringLiteral("tjb"), values);
    return values[QStringLiteral("id")].toLongLong();
  }

  // One resource line: price × shl × xs at quota (dedj) and market (scdj) prices.
  void resource(qint64 id, int cjlb, double dedj, double scdj, double shl, double xs = 1, const QString& note = {}) {
    QVariantMap v{{QStringLiteral("id"), id},     {QStringLiteral("lb"), doc.dqsy}, {QStringLiteral("cjlb"), cjlb},
                  {QStringLiteral("dedj"), dedj}, {QStringLiteral("scdj"), scdj},   {QStringLiteral("shl"), shl},
                  {QStringLiteral("xs"), xs}};
    if (!note.isEmpty()) v[QStringLiteral("note")] = note;
    insert(QStringLiteral("hlb"), v);
  }

  // One fee-program line of fee file fy (the unit for sheet 1, unit + 900 for sheet 10); lines are
  // evaluated in the order they are added. An empty rate stands for none (NULL).
  void feeLine(int fy, int line, const QString& gs, const QString& mc1, std::optional<double> rate = std::nullopt) {
    QVariantMap v{{QStringLiteral("fy"), QString::number(fy)}, {QStringLiteral("row"), line},
                  {QStringLiteral("gs"), gs.isNull() ? QVariant() : QVariant(gs)}, {QStringLiteral("mc1"), mc1},
                  {QStringLiteral("dh1"), ++feeOrder_}};
    if (rate) v[QStringLiteral("fl")] = *rate;
    insert(QStringLiteral("zjb"), v);
  }

  // A row of the rate table: the rates of one fee class of a unit.
  void rates(int unit, int code, const QVariantMap& rates) {
    QVariantMap v = rates;
    v[QStringLiteral("sy")] = unit;
    v[QStringLiteral("Code")] = code;
    insert(QStringLiteral("fl"), v);
  }

  // A project-information row; group 0104 fields are registered as variables when numeric.
  void info(int unit, const QString& bl, const QString& nr, const QString& syid = QStringLiteral("0107")) {
    insert(QStringLiteral("gcxx"), {{QStringLiteral("sy"), unit}, {QStringLiteral("syid"), syid}, {QStringLiteral("bl"), bl},
                                    {QStringLiteral("nr"), nr}});
  }

  QVariant value(qint64 id, const QString& column) const {
    return doc.gcdb.scalar(QStringLiteral("select ") + store::quoteIdentifier(column) + QStringLiteral(" from tjb where id=?"), {id});
  }
  double number(qint64 id, const QString& column) const { return value(id, column).toDouble(); }
  QString infoText(int unit, const QString& bl) const {
    return doc.gcdb.scalar(QStringLiteral("select nr from gcxx where sy=? and bl=?"), {unit, bl}).toString();
  }
  void set(qint64 id, const QString& column, const QVariant& v) {
    doc.gcdb.execute(QStringLiteral("update tjb set ") + store::quoteIdentifier(column) + QStringLiteral("=? where id=?"), {v, id});
  }

  void insert(const QString& table, const QVariantMap& values) {
    QStringList columns, marks;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
      columns << store::quoteIdentifier(it.key());
      marks << QStringLiteral("?");
      params << it.value();
    }
    doc.gcdb.execute(QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
                         QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QStringLiteral(")"),
                     params);
  }

  DocSlot doc = documentOfTheProgram();

 private:
  qint64 lastId_ = 0;
  int order_ = 0;
  int feeOrder_ = 0;
};

}  // namespace ostrel::test
