/*
 * Builds the shared controls of the library windows and carries out their find, login and picker
 * steps. The make and add functions return widgets owned by the parent or bar they are given, with
 * grids starting read-only until a caller opens them. findRecords relies on a listing callback to
 * refill the grid and on locateRow to move the cursor in it. showPickerAt drives the one shared
 * picker instead of making its own.
 */
#include "library/ui/libraryparts.h"

#include "base/programfolder.h"
#include "base/ui/filedialog.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "library/materials/materialtables.h"
#include "library/ui/librarygrid.h"
#include "library/ui/materials/materialpicker.h"
#include "shell/appstate.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>

namespace ostrel::library {

QString unitChoices() {
  return QStringLiteral("100m3|10m3|m3|100m2|10m2|m2|100m|10m|总额|公里|公路公里|桥长米|延长米|樘|吨|千克|项|宗|台|台班|套|组|座|工日|米|元|扇|个|件|只|");
}

// Caption and tip are read as UTF-8 so they may hold Chinese; the object name is read as Latin-1
// and should stay plain ASCII.
QAction* addTool(QToolBar* bar, const char* name, const char* caption, const char* tip) {
  QAction* a = bar->addAction(QString::fromUtf8(caption));
  a->setObjectName(QLatin1String(name));
  a->setToolTip(QString::fromUtf8(tip));
  return a;
}

QComboBox* addFindBox(QToolBar* bar) {
  bar->addWidget(new QLabel(QStringLiteral(" 记录 "), bar));
  auto* findjg = new QComboBox(bar);
  findjg->setObjectName(QStringLiteral("findjg"));
  findjg->setEditable(true);
  findjg->setMinimumWidth(120);
  bar->addWidget(findjg);
  return findjg;
}

QTreeWidget* makeChapterTree(QWidget* parent, QObject* context, const std::function<void(const QString&)>& chosen) {
  auto* tree = new QTreeWidget(parent);
  tree->setObjectName(QStringLiteral("Tree1"));
  tree->setHeaderHidden(true);
  // The callback is captured by copy because the connections outlive this call; they end when the
  // context object or the tree is destroyed.
  auto choose = [chosen](QTreeWidgetItem* item) { chosen(item->data(0, Qt::UserRole).toString()); };
  QObject::connect(tree, &QTreeWidget::itemClicked, context, choose);
  QObject::connect(tree, &QTreeWidget::itemActivated, context, choose);
  return tree;
}

void setTreeEditable(QTreeWidget* tree, bool on) {
  // Changing an item's flags makes the tree emit itemChanged, which a listener would take for a
  // renamed label.
  const QSignalBlocker block(tree);
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    (*it)->setFlags(on ? (*it)->flags() | Qt::ItemIsEditable : (*it)->flags() & ~Qt::ItemIsEditable);
  }
}

// The model is set up completely before the view receives it, and the view is its parent.
GridView* makeReadOnlyGrid(QWidget* parent, const QString& name, const QString& format) {
  auto* view = new GridView(parent);
  view->setObjectName(name);
  auto* model = new GridModel(view);
  model->setFormatString(format);
  model->setFixedRows(1);
  model->setFixedCols(1);
  model->setEditable(false);
  view->setModel(model);
  return view;
}

LibraryGrid* makeLibraryGrid(QWidget* parent, int i, const QString& format) {
  return new LibraryGrid(makeReadOnlyGrid(parent, QStringLiteral("msjg(%1)").arg(i), format));
}

void paintModeBackground(GridView* view, MaintenanceMode mode) {
  // System is tested first because it is also a mode other than Browse and would otherwise get the
  // light blue.
  const QColor colour = mode == MaintenanceMode::System ? subtotalColour() : mode != MaintenanceMode::Browse ? editableColour() : lockedColour();
  QPalette p = view->palette();
  p.setColor(QPalette::Base, colour);
  view->setPalette(p);
}

void trackActiveLibrary(QWidget* window, int kind) {
  QObject::connect(qApp, &QApplication::focusChanged, window, [window, kind](QWidget*, QWidget* now) {
    // The focus widget is null when the application loses focus; the kind last set then stays in
    // force.
    if (now && (now == window || window->isAncestorOf(now))) AppState::instance().dqk = kind;
  });
}

MaintenanceMode askMaintenanceLogin(QWidget* parent) {
  const QString typed = QInputDialog::getText(parent, QStringLiteral("用户登陆"), QStringLiteral("警告！请输入登陆密码！"), QLineEdit::Password);
  // Cancelling yields an empty text as well, so it ends in Browse just like an empty password,
  // without a login attempt.
  return typed.isEmpty() ? MaintenanceMode::Browse : maintenanceLogin(typed);
}

QString chooseImportLibrary(const QString& caption) {
  return xzwj({}, QStringLiteral("1"), ProgramFolder::path(QStringLiteral("定额文件")), caption, QStringLiteral("定额库|*.gde|"),
                       QStringLiteral("gde"), QStringLiteral("gde"));
}

// Compares without regard to case. An empty text would match row 1 at once, so findRecords turns
// it away beforehand.
bool locateRow(GridModel& list, int col, const QString& text, bool anywhere) {
  for (int r = 1; r < list.rows(); ++r) {
    const QString cell = list.text(r, col);
    if (anywhere ? cell.contains(text, Qt::CaseInsensitive) : cell.startsWith(text, Qt::CaseInsensitive)) {
      // A match in row 1 counts as found but leaves the current row as it is.
      if (r > 1) list.setRow(r);
      return true;
    }
  }
  return false;
}

void findRecords(QComboBox* findjg, const QString& text, const QString& codeColumn, GridModel& list,
                 const std::function<void(const Filter&)>& listing, bool anywhere) {
  if (text.isEmpty()) return;
  // Adds the text to the history only if it is not there yet, so repeated searches make no
  // duplicates.
  if (findjg->findText(text) < 0) findjg->addItem(text);
  findjg->setCurrentText(text);
  const QString pattern = QLatin1Char('*') + text + QLatin1Char('*');
  // The listing must have refilled the grid by the time it returns, since the row count read next
  // decides whether the name is tried. The text "12" becomes the pattern "*12*".
  listing(Filter::all().like(codeColumn, pattern));
  if (list.dataRowCount() > 0) {
    // The pattern matches anywhere in the code, whereas locateRow without anywhere wants it at the
    // start; rows may thus be listed with none made current.
    locateRow(list, 1, text, anywhere);
    return;
  }
  listing(Filter::all().like(QStringLiteral("mc"), pattern));
  locateRow(list, 2, text, anywhere);
}

void showPickerAt(const QuotaLibrary& lib, const QString& code) {
  Frmjg* picker = Frmjg::instance();
  // Switching library comes before the chapter and row are chosen, as both belong to the library
  // shown; a picker already on this path is not reloaded.
  if (lib.db().isOpen() && !picker->isOpenOn(lib.db().path())) picker->dkdek(lib.db().path());
  if (!code.isEmpty()) {
    try {
      if (const auto m = MaterialTable(lib).find(code)) {
        // The chapter is listed first so that the row to locate is in the picker's list; a code
        // that is not found leaves the picker where it was.
        picker->listChapter(m->sybh);
        picker->locate(code);
      }
    } catch (const store::StoreError&) {
    }
  }
  picker->show();
  picker->raise();
}

}  // namespace ostrel::library
