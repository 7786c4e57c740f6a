/*
 * Makes a price file or picks an existing one, then hands its path to the open hook. One list
 * serves both tabs: its current file is the template on the first tab and the file to open on the
 * second. listjgwj sets the folder, refreshList lists it, and selectedPath joins that folder with
 * the current name. OK runs through ok, which answers unusable input with a message and keeps the
 * dialog up; finish runs once the checks and any writing have passed.
 */
#include "library/ui/prices/pricefilewizard.h"

#include "base/programfolder.h"
#include "base/ui/dialogbuttons.h"
#include "base/ui/filedialog.h"
#include "library/prices/pricefiles.h"
#include "store/database.h"
#include "store/fileerrors.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace ostrel::library {

Frmnewjg::Frmnewjg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmnewjg"));
  setWindowTitle(QStringLiteral("价格文件向导"));
  auto* layout = new QVBoxLayout(this);
  TabStrip1 = new QTabBar(this);
  TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
  TabStrip1->addTab(QStringLiteral("新建价格文件"));
  TabStrip1->addTab(QStringLiteral("打开价格文件"));
  layout->addWidget(TabStrip1);

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(new QLabel(QStringLiteral("文件路径:"), this));
  folderBox = new QComboBox(this);
  folderBox->setObjectName(QStringLiteral("Combo1(0)"));
  folderBox->setMinimumWidth(320);
  folderRow->addWidget(folderBox, 1);
  auto* browseButton = new QPushButton(QStringLiteral("浏览(&F)"), this);
  browseButton->setObjectName(QStringLiteral("cmdqd(2)"));
  folderRow->addWidget(browseButton);
  layout->addLayout(folderRow);

  listLabel = new QLabel(QStringLiteral("按以下文件新建:"), this);
  listLabel->setObjectName(QStringLiteral("Label1(4)"));
  layout->addWidget(listLabel);
  ListV1 = new QListWidget(this);
  ListV1->setObjectName(QStringLiteral("ListV1"));
  ListV1->setViewMode(QListView::IconMode);
  ListV1->setResizeMode(QListView::Adjust);
  ListV1->setMovement(QListView::Static);
  ListV1->setWordWrap(true);
  ListV1->setGridSize(QSize(120, 72));
  ListV1->setMinimumHeight(160);
  layout->addWidget(ListV1, 1);

  newFields_ = new QWidget(this);
  auto* form = new QFormLayout(newFields_);
  form->setContentsMargins(0, 0, 0, 0);
  nameBox = new QLineEdit(newFields_);
  nameBox->setObjectName(QStringLiteral("Text1(1)"));
  form->addRow(QStringLiteral("文件名称:"), nameBox);
  libraryBox = new QComboBox(newFields_);
  libraryBox->setObjectName(QStringLiteral("Combo1(1)"));
  form->addRow(QStringLiteral("采用定额:"), libraryBox);
  basisBox = new QPlainTextEdit(newFields_);
  basisBox->setObjectName(QStringLiteral("Text1(0)"));
  basisBox->setFixedHeight(64);
  form->addRow(QStringLiteral("编制依据:"), basisBox);
  layout->addWidget(newFields_);

  QDialogButtonBox* buttons = okCancelButtons(this);
  layout->addWidget(buttons);
  // OK must not close the dialog by itself: with accept still connected, it would close even when
  // ok refuses the input.
  disconnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::accepted, this, &Frmnewjg::ok);

  // Connected only now because tabChanged uses listLabel and newFields_; adding the first tab
  // above already changes the current index.
  connect(TabStrip1, &QTabBar::currentChanged, this, &Frmnewjg::tabChanged);
  connect(browseButton, &QPushButton::clicked, this, &Frmnewjg::browse);
  connect(folderBox, &QComboBox::activated, this, [this] { listjgwj(folderBox->currentText()); });
  // A double click opens a file on the second tab only; on the first it merely chooses the
  // template.
  connect(ListV1, &QListWidget::itemDoubleClicked, this, [this] {
    if (TabStrip1->currentIndex() == 1) ok();
  });
  resize(560, 460);
  fillLibraries();
  listjgwj(ProgramFolder::path(QStringLiteral("价格文件")));
}

// The blank first entry stands for "no library" and is current after each refill; ok then needs a
// template file.
void Frmnewjg::fillLibraries() {
  libraryBox->clear();
  libraryBox->addItem(QString());
  libraryBox->addItems(quotaLibraryNames());
}

// The new entry must be current before refreshList, which reads the folder from the box.
// setCurrentIndex does not emit activated, so this does not call itself again.
void Frmnewjg::listjgwj(const QString& folder) {
  folderBox->addItem(folder);
  folderBox->setCurrentIndex(folderBox->count() - 1);
  refreshList();
}

// The names are listed without the extension, since selectedPath appends ".qzjg" itself. Clearing
// the list also drops the earlier choice.
void Frmnewjg::refreshList() {
  const QString folder = folderBox->currentText();
  ListV1->clear();
  const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
  for (const QString& name : priceFilesIn(folder)) ListV1->addItem(new QListWidgetItem(icon, name));
}

void Frmnewjg::tabChanged(int tab) {
  newFields_->setVisible(tab == 0);
  listLabel->setText(tab == 0 ? QStringLiteral("按以下文件新建:") : QStringLiteral("按以下文件打开:"));
}

// Only the folder of the picked file is used; the file itself still has to be chosen in the list.
// Cancelling leaves the folder as it was.
void Frmnewjg::browse() {
  const QString path = xzwj({}, QStringLiteral("1"), folderBox->currentText(), QStringLiteral("浏览价格文件"),
                                     QStringLiteral("价格文件|*.qzjg|"), QStringLiteral("qzjg"), QStringLiteral("qzjg"));
  if (path.isEmpty()) return;
  listjgwj(QFileInfo(path).absolutePath());
}

// Goes by the current item, which need not be selected; empty when there is none. Item "A" in
// folder F gives "F/A.qzjg".
QString Frmnewjg::selectedPath() const {
  const QListWidgetItem* item = ListV1->currentItem();
  if (!item) return {};
  return folderBox->currentText() + QLatin1Char('/') + item->text() + QStringLiteral(".qzjg");
}

void Frmnewjg::ok() {
  const QString title = windowTitle();
  if (TabStrip1->currentIndex() == 1) {
    const QString path = selectedPath();
    // The file may have disappeared since the folder was listed.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
      QMessageBox::information(this, title, nothingToOpenMessage());
      return;
    }
    finish(path);
    return;
  }
  const QString name = nameBox->text().trimmed();
  if (name.isEmpty()) {
    QMessageBox::information(this, title, noNameMessage());
    return;
  }
  // The name becomes part of a path, so it is checked together with its extension before the
  // target is built.
  if (!isSafeFileName(name + QStringLiteral(".qzjg"))) {
    QMessageBox::information(this, title, badNameMessage());
    return;
  }
  const QString target = folderBox->currentText() + QLatin1Char('/') + name + QStringLiteral(".qzjg");
  if (QFileInfo::exists(target) &&
      QMessageBox::question(this, title, nameExistsMessage(), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  const QString library = libraryBox->currentText();
  // A price file chosen in the list is the template: the new file is its copy even when a library
  // is chosen too; without a template the library's prices make the file.
  const QString source = selectedPath();
  const bool sourceExists = !source.isEmpty() && QFileInfo(source).isFile();
  // The list can have a current item that is not selected. With a library chosen, such an item is
  // no template and the library makes the file; without a library, being current is enough.
  // sourceExists comes first because it implies a current item, which isSelected needs.
  const bool fromTemplate = sourceExists && (library.isEmpty() || ListV1->currentItem()->isSelected());
  try {
    if (library.isEmpty() || fromTemplate) {
      if (!fromTemplate) {
        QMessageBox::information(this, title, noSourceMessage());
        return;
      }
      // A target that does not exist yet has an empty canonical path and so differs from the
      // source. If both are the same file, nothing is copied and the file is opened as it is.
      if (QFileInfo(source).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) copyPriceFile(source, target);
    } else {
      const QString libraryFile = ProgramFolder::path(QStringLiteral("定额文件/") + library + QStringLiteral(".gde"));
      // The box was filled earlier, so the library file is looked up again before use.
      if (!isSafeFileName(library) || !QFileInfo(libraryFile).isFile()) {
        QMessageBox::information(this, title, noLibraryMessage());
        return;
      }
      createPriceFile(target, libraryFile, library, name, basisBox->toPlainText());
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title, QStringLiteral("创建价格文件失败：") + store::userMessage(e));
    return;
  }
  // The dialog is only hidden, so the list must already show the new file when it comes back.
  refreshList();
  finish(target);
}

void Frmnewjg::finish(const QString& path) {
  hide();
  if (open) open(path);
}

}  // namespace ostrel::library
