/*
 * Builds a modal dialog that runs the export on the GUI thread and shows each progress line in a
 * list as it arrives. The caller runs load() separately to get the missing index warning, because
 * the constructor makes no check. The export button calls dcwct(), which turns a store error into
 * a message or, on success, hands the package to the finished callback. The document is held by
 * reference, so it must outlive the dialog.
 */
#include "exchange/ui/wctexportdialog.h"

#include "base/compute.h"
#include "exchange/wct/wctexport.h"
#include "store/database.h"
#include "store/fileerrors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ostrel::exchange {

Frmwct::Frmwct(const DocSlot& doc, const QString& folder, QWidget* parent)
    : QDialog(parent), doc_(doc), folder_(folder) {
  setObjectName(QStringLiteral("Frmwct"));
  setModal(true);
  setWindowTitle(QStringLiteral("导出WCT数据接口"));

  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
  auto* banner = new QHBoxLayout;
  banner->addWidget(icon);
  banner->addWidget(new QLabel(QStringLiteral("生成WCT文件兼容格式....."), this), 1);

  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setMinimumSize(360, 220);

  // Both strings are read as UTF-8, and the text doubles as tooltip.
  const auto button = [this](const char* name, const char* text, QStyle::StandardPixmap pixmap) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromUtf8(name));
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(text));
    b->setIcon(style()->standardIcon(pixmap));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
  };
  Cmdsd_0 = button("Cmdsd_0", "导出", QStyle::SP_DialogSaveButton);
  Cmdsd_1 = button("Cmdsd_1", "退出", QStyle::SP_DialogCloseButton);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Cmdsd_0);
  buttons->addWidget(Cmdsd_1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(banner);
  layout->addWidget(new QLabel(QStringLiteral("导出文件:"), this));
  layout->addWidget(List1, 1);
  layout->addLayout(buttons);

  connect(Cmdsd_0, &QToolButton::clicked, this, [this] {
    dcwct();
    accept();
  });
  connect(Cmdsd_1, &QToolButton::clicked, this, &QDialog::reject);
}

void Frmwct::load() {
  if (!WctTemplates{folder_}.hasIndex())
    QMessageBox::warning(parentWidget() ? parentWidget() : this, windowTitle(), missingTemplateMessage());
}

void Frmwct::dcwct() {
  List1->clear();
  // Disabled until the export returns, on the failure path too.
  Cmdsd_0->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto progress = [this](const QString& line) {
    List1->addItem(line);
    List1->scrollToBottom();
    // The export blocks the event loop, so the list repaints only here. User input is held back,
    // so no click can start or leave anything mid-export.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  QString package;
  QString failure;
  try {
    package = exportWct(doc_, WctTemplates{folder_}, progress);
  } catch (const store::StoreError& e) {
    failure = store::userMessage(e);
  }
  // Restored before the message boxes below, which would otherwise appear under the wait cursor.
  QApplication::restoreOverrideCursor();
  Cmdsd_0->setEnabled(true);
  if (!failure.isEmpty()) {
    QMessageBox::warning(this, windowTitle(), failure);
    return;
  }
  QMessageBox::information(this, windowTitle(), wctSuccessMessage(getfname(doc_.gcfile)));
  // Reached only without a failure; an unset callback is skipped.
  if (finished) finished(package);
}

}  // namespace ostrel::exchange
