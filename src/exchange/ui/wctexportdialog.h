#pragma once
// The WCT export dialog Frmwct ("导出WCT数据接口"): its progress list shows each step of the export
// of the document's exchange package; the first button runs the export, the second leaves.

#include "document/docslot.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QToolButton;

namespace ostrel::exchange {

class Frmwct : public QDialog {
  Q_OBJECT

 public:
  // doc: the document exported; folder: the interface folder 数据接口 with the templates.
  Frmwct(const DocSlot& doc, const QString& folder, QWidget* parent = nullptr);

  // Form_Load: warns when the index template is missing (the dialog opens all the same).
  void load();

  // Runs after a successful export with the package folder (the caller opens it).
  std::function<void(const QString&)> finished;

  QListWidget* List1;     // progress list
  QToolButton* Cmdsd_0;   // run the export
  QToolButton* Cmdsd_1;   // leave

 private:
  void dcwct();

  const DocSlot& doc_;
  QString folder_;
};

}  // namespace ostrel::exchange
