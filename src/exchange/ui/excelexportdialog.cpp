/*
 * Lists the Excel templates of a folder with tick boxes and exports the ticked ones into one
 * workbook. The constructor reads the folder once and sets default functions for asking the path
 * and watching the export, which a caller may replace. dcexcel runs the whole export on the GUI
 * thread: it collects the ticked items, asks for the target, calls exportEstimate with a progress
 * function and reports the outcome. The dialog closes after success; after a cancel or a failure
 * it stays open with its ticks. The document and the program values are held by reference and must
 * outlive the dialog.
 */
#include "exchange/ui/excelexportdialog.h"

#include "base/ui/filedialog.h"
#include "base/ui/workprogress.h"
#include "exchange/excel/estimateexport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::exchange {

Frmdcwj::Frmdcwj(DocSlot& doc, const ProgramValues& app, const QString& folder, QWidget* parent)
    : QDialog(parent), doc_(doc), app_(app), folder_(folder) {
  setObjectName(QStringLiteral("Frmdcwj"));
  setModal(true);
  setWindowTitle(QStringLiteral("导出Excel文件"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setMinimumSize(300, 260);
  for (const ExcelTemplate& t : excelTemplates(folder_)) {
    auto* item = new QListWidgetItem(t.name, List1);
    // The path travels with the item, so dcexcel can rebuild the ExcelTemplate from the list
    // without reading the folder again.
    item->setData(Qt::UserRole, t.path);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  const auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromUtf8(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    b->setAutoDefault(false);
    return b;
  };
  Command1_0 = button("Command1_0", "输出");
  Command1_1 = button("Command1_1", "取消");
  Command1_2 = button("Command1_2", "全选");
  Command1_3 = button("Command1_3", "不全选");
  PrgBar1 = new QProgressBar(this);
  PrgBar1->setObjectName(QStringLiteral("PrgBar1"));
  PrgBar1->setValue(0);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {Command1_0, Command1_2, Command1_3, Command1_1}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(List1, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(Label1);
  layout->addWidget(PrgBar1);

  choosePath = [this](const QString& proposed) {
    const QFileInfo info(proposed);
    return xzwj(info.fileName(), QStringLiteral("2"), info.absolutePath(), windowTitle(), QStringLiteral("Excel文件|*.xlsx|"),
                         QStringLiteral("xlsx"), QStringLiteral("xlsx"));
  };
  watchExport = [this] { return workProgress(this, QStringLiteral("正在导出Excel文件……"), windowTitle()); };
  connect(Command1_0, &QPushButton::clicked, this, &Frmdcwj::dcexcel);
  connect(Command1_1, &QPushButton::clicked, this, &QDialog::reject);
  connect(Command1_2, &QPushButton::clicked, this, [this] { setAll(true); });
  connect(Command1_3, &QPushButton::clicked, this, [this] { setAll(false); });
}

void Frmdcwj::setAll(bool ticked) {
  for (int i = 0; i < List1->count(); ++i) List1->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void Frmdcwj::dcexcel() {
  QList<ExcelTemplate> chosen;
  for (int i = 0; i < List1->count(); ++i) {
    const QListWidgetItem* item = List1->item(i);
    if (item->checkState() == Qt::Checked) chosen.append({item->text(), item->data(Qt::UserRole).toString()});
  }
  if (chosen.isEmpty()) {
    QMessageBox::information(this, windowTitle(), QStringLiteral("请选择要导出的格式！"));
    return;
  }
  // An empty path means the user cancelled; a choosePath without a function counts the same.
  const QString target = choosePath ? choosePath(estimateWorkbookName(doc_.gcfile)) : QString();
  if (target.isEmpty()) return;
  QDir().mkpath(QFileInfo(target).absolutePath());

  // Events are processed while the export runs, so the button is off to keep a second click from
  // entering dcexcel again.
  Command1_0->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto progress = [this](int index, int count, const QString& name) {
    // The maximum goes first because QProgressBar ignores a value beyond its range. With count 3,
    // indexes 0 to 2 show a template's name, and index 3 fills the bar and shows the text for
    // writing the file.
    PrgBar1->setMaximum(count);
    PrgBar1->setValue(index);
    Label1->setText(index < count ? QStringLiteral("正在导出：") + name : QStringLiteral("正在写入文件..."));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  QString error;
  // watchExport is called here, once per export, so that each run gets a watch of its own.
  const bool written = exportEstimate(doc_, app_, chosen, target, progress, &error, watchExport ? watchExport() : nullptr);
  // The cursor is restored before any message box below, which would otherwise appear under the
  // wait cursor.
  QApplication::restoreOverrideCursor();
  Command1_0->setEnabled(true);
  PrgBar1->setValue(0);
  Label1->clear();
  // A cancel is told from a failure by its text alone, so exportEstimate has to put exactly
  // kExportCancelled in error.
  if (!written && error == kExportCancelled) {
    QMessageBox::information(this, windowTitle(), error);
    return;
  }
  if (!written) {
    QMessageBox::warning(this, windowTitle(), QStringLiteral("导出失败！\n") + error);
    return;
  }
  // Done: the dialog says so and closes, and the workbook opens, as an exported report does.
  QMessageBox::information(this, windowTitle(), QStringLiteral("导出Excel文件完成：\n") + QDir::toNativeSeparators(target));
  accept();
  if (openFile) openFile(target);
}

}  // namespace ostrel::exchange
