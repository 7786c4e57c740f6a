#pragma once
// The WCT exchange package of a project: under 数据接口, a folder named after the project file with
// the index (.wct), one fee-rate file (.fl) and one bid-section data file (.lxb) per unit project
// and the price file (.dj), each a copy of its template in 数据接口 with the project's rows. The
// package is written into a new folder and its files renamed into the package folder only when
// every file is complete; a failure leaves an earlier package as it was.

#include "document/docslot.h"

#include <QString>

#include <functional>

namespace ostrel::exchange {

// The template files of the package, under the interface folder 数据接口.
struct WctTemplates {
  QString folder;
  QString index() const { return folder + QStringLiteral("/wct.mdb"); }
  QString feeRates() const { return folder + QStringLiteral("/fl.mdb"); }
  QString prices() const { return folder + QStringLiteral("/dj.mdb"); }
  QString section() const { return folder + QStringLiteral("/lxb.mdb"); }
  // True when the index template is there (the dialog's check when it opens).
  bool hasIndex() const;
  // Raises store::StoreError with "对不起!找不到数据接口文件!" when any template is missing.
  void check() const;
};

// The system's message for a missing template.
QString missingTemplateMessage();
// "导出[" + project name + "]WCT格式成功！"
QString wctSuccessMessage(const QString& project);

// Writes the package of the document (its project database as it stands and its quota library).
// progress receives each line of the progress list. Answers the package folder. Raises
// store::StoreError with a message for the user; nothing of an earlier package is changed then.
QString exportWct(const DocSlot& doc, const WctTemplates& templates,
                  const std::function<void(const QString&)>& progress);

}  // namespace ostrel::exchange
