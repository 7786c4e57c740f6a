#pragma once
// A new project of one unit made in a test's program folder as the data builder makes the sample
// projects (the new-project steps, the template's skeleton, the items with their quota sub-items,
// the price file and every figure computed), from a template, its pricing mode, its item table and
// the items in the builder's form.

#include "mkdata/sampleproject.h"
#include "support/testhome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <initializer_list>
#include <stdexcept>

namespace ostrel::test {

// A project of several units, each in the builder's form (name, items, length, materials).
// Answers the project file, 我的工程文件/<name>.qzgl of the program folder.
inline QString makeProjectOfUnits(const TestHome& home, const QString& name, const QString& templateName, int jjlb,
                                  const QString& itemTable, const QJsonArray& units) {
  const QJsonObject description{{QStringLiteral("projectName"), name},
                                {QStringLiteral("template"), templateName},
                                {QStringLiteral("library"), QStringLiteral("公路工程预算定额2007")},
                                {QStringLiteral("itemTable"), itemTable},
                                {QStringLiteral("category"), QStringLiteral("路线工程")},
                                {QStringLiteral("jjlb"), jjlb},
                                {QStringLiteral("priceFile"), QStringLiteral("2026年4季度信息价")},
                                {QStringLiteral("units"), units}};
  QFile f(home.file(name + QStringLiteral(".json")));
  if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the project description");
  f.write(QJsonDocument(description).toJson());
  f.close();
  mkdata::buildSampleProject(f.fileName(), home.path());
  return home.file(QStringLiteral("我的工程文件/") + name + QStringLiteral(".qzgl"));
}

// A project of one unit.
inline QString makeNewProject(const TestHome& home, const QString& name, const QString& templateName, int jjlb,
                              const QString& itemTable, const QJsonArray& items, double length = 0) {
  QJsonObject unit{{QStringLiteral("name"), QStringLiteral("第一合同段")}, {QStringLiteral("items"), items}};
  if (length > 0) unit.insert(QStringLiteral("length"), length);
  return makeProjectOfUnits(home, name, templateName, jjlb, itemTable, QJsonArray{unit});
}

inline QJsonArray jsonList(std::initializer_list<QJsonObject> objects) {
  QJsonArray a;
  for (const QJsonObject& o : objects) a.append(o);
  return a;
}

}  // namespace ostrel::test
