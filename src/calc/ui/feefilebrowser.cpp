/*
 * Lets the user pick a fee sheet from disk and see it before it replaces anything. A click in the
 * folder tree leads to showFolder(), which lists the matching files and passes the first to
 * choose(); a click in the file list calls choose() directly. choose() reads the file into
 * preview_, the model behind the grid on the right. ok() hands that model, not the file, to the
 * apply_ callback, which decides whether the dialog may close.
 */
#include "calc/ui/feefilebrowser.h"

#include "base/ui/foldertree.h"
#include "grid/ui/gridview.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace ostrel::calc {

Frmfs::Frmfs(const FeeSheetKind& kind, const QString& folder, std::function<bool(const GridModel&)> apply, QWidget* parent)
    : QDialog(parent), kind_(kind), apply_(std::move(apply)), preview_(1, 1, 1, 1) {
  setObjectName(QStringLiteral("Frmfs"));
  setWindowTitle(kind.openTitle);
  QFont font(QStringLiteral("宋体"), 9);

  folders_ = folderTreeModel(this);
  // The folder itself heads the list, its subfolders (such as a library's own) below it.
  const QString top = QFileInfo(folder).absolutePath();
  // For a folder /a/b the tree is rooted at /a, so the folders beside b are listed too. A path
  // ending in a slash would make /a/b itself the root.
  folders_->setRootPath(top);
  Dir1 = new QTreeView(this);
  Dir1->setObjectName(QStringLiteral("Dir1"));
  Dir1->setFont(font);
  Dir1->setModel(folders_);
  Dir1->setRootIndex(folders_->index(top));
  Dir1->setCurrentIndex(folders_->index(folder));
  Dir1->expand(folders_->index(folder));
  for (int c = 1; c < folders_->columnCount(); ++c) Dir1->hideColumn(c);
  Dir1->setHeaderHidden(true);
  Dir1->setFixedWidth(180);
  connect(Dir1, &QTreeView::clicked, this, [this](const QModelIndex& index) { showFolder(folders_->filePath(index)); });

  File1 = new QListWidget(this);
  File1->setObjectName(QStringLiteral("File1"));
  File1->setFont(font);
  File1->setFixedWidth(220);
  connect(File1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(item->text()); });

  msjf = new GridView(this);
  msjf->setObjectName(QStringLiteral("msjf"));
  msjf->setModel(&preview_);

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("cmdqd(0)"));
  ok->setToolTip(QStringLiteral("确定"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("cmdqd(1)"));
  cancel->setToolTip(QStringLiteral("取消"));
  connect(ok, &QPushButton::clicked, this, &Frmfs::ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* lists = new QHBoxLayout;
  lists->addWidget(Dir1);
  lists->addWidget(File1);
  lists->addWidget(msjf, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);
  resize(960, 480);
  // Comes last because it fills File1 and preview_ and may show a message box over the dialog.
  showFolder(folder);
}

void Frmfs::showFolder(const QString& folder) {
  folder_ = folder;
  File1->clear();
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.") + kind_.suffix}, QDir::Files, QDir::Name);
  File1->addItems(names);
  if (!names.isEmpty()) {
    File1->setCurrentRow(0);
    // Selecting a row in code does not emit itemClicked, so the preview has to be asked for here.
    choose(names.first());
  }
}

void Frmfs::choose(const QString& name) {
  // The file is read into a model of its own, so a refused file leaves the preview, file_ and
  // previewed_ untouched.
  GridModel loaded(1, 1, 1, 1);
  const QString path = QDir(folder_).filePath(name);
  if (const auto refused = readFeeSheet(kind_, path, loaded)) {
    QMessageBox::warning(this, windowTitle(), *refused);
    return;
  }
  file_ = name;
  previewed_ = true;
  GridModel::Batch batch(preview_);
  preview_.clear();
  // The size is set before columns and rows are copied, since the loops below address them by
  // index.
  preview_.setCols(loaded.cols());
  preview_.setRows(loaded.rows());
  preview_.setFixedRows(loaded.fixedRows());
  preview_.setFixedCols(loaded.fixedCols());
  for (int c = 0; c < loaded.cols(); ++c) preview_.setColumn(c, loaded.column(c));
  for (int r = 0; r < loaded.rows(); ++r) preview_.setRowTexts(r, loaded.rowTexts(r));
}

void Frmfs::ok() {
  if (!previewed_) return;
  // A false answer from apply_, or no callback at all, keeps the browser open for another choice.
  if (apply_ && apply_(preview_)) accept();
}

}  // namespace ostrel::calc
