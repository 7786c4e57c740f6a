/*
 * Carries materials picked in the library windows into the content of the current sub-item.
 * contentCommand remembers the document whose button was pressed and runs a picker window;
 * DocumentResources, registered as the document's pick target, finds that document again and
 * passes the pick to addResource. There the change is made in one operation, recorded for undo and
 * shown in the pane. The remembered document has to stay set while the window runs and is cleared
 * afterwards.
 */
#include "sheet/ui/resourcepick.h"

#include "calc/operation.h"
#include "content/addresource.h"
#include "content/contentsnapshot.h"
#include "sheet/editing/undo.h"
#include "grid/gridmodel.h"
#include "library/ui/materials/materialpicker.h"
#include "library/ui/materials/usermaterialswindow.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/ui/sheetediting.h"
#include "shell/appstate.h"
#include "base/ui/mainwindowaccess.h"
#include "grid/ui/gridview.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace ostrel::sheet {

namespace {

constexpr int kContentGrid = 4;

// The document whose button opened the picker or the user materials window, while it is open.
QPointer<SheetEditing>& opener() {
  // A QPointer turns null by itself when the document window is destroyed, so editing() then falls
  // back to the current document.
  static QPointer<SheetEditing> editing;
  return editing;
}

GridModel* contentGrid(const SheetEditing& editing) { return editing.pane() ? editing.pane()->grid(kContentGrid) : nullptr; }

QString title() { return QApplication::applicationDisplayName(); }

// The change of a sub-item's content as one undo step of its sheet: the lines put back as they
// were, the row, its ancestors and the totals recalculated.
void recordUndo(SheetEditing& editing, int bg, content::ContentSnapshot before, bool added) {
  UndoEntry entry;
  entry.slot = editing.sheet(bg)->slot();
  entry.grid = bg;
  entry.question = added ? QStringLiteral("是否撤消增加的工料机?") : QStringLiteral("是否撤消替换的工料机?");
  // The undo entry can outlive the window, so it holds a QPointer and the sheet number and looks
  // the view up again when run; if either is gone, it does nothing. The snapshot is moved in, so
  // the entry owns it.
  entry.revert = [e = QPointer<SheetEditing>(&editing), bg, before = std::move(before)] {
    EstimateSheetView* v = e ? e->sheet(bg) : nullptr;
    if (!v) return;
    DocSlot& doc = v->doc();
    calc::Operation op(doc);
    content::restoreContent(doc, bg, before);
    op.commit();
  };
  undoLists().record(entry);
  SheetEditing::setUndoTool(bg);
}

}  // namespace

void DocumentResources::install() {
  // The static instance lives until the program ends, so the registered pointer stays valid and
  // repeated calls are harmless.
  static DocumentResources instance;
  library::PickTargets::document() = &instance;
}

SheetEditing* DocumentResources::editing() const {
  // The document that opened the window takes precedence over the current one. With neither, the
  // result is null and callers refuse the pick.
  if (opener()) return opener();
  const AppState& app = AppState::instance();
  if (!app.dqgc) return nullptr;
  const QObject* window = app.gcform[static_cast<size_t>(*app.dqgc)];
  return window ? window->findChild<SheetEditing*>() : nullptr;
}

bool DocumentResources::bcjg(int mode, const library::PickedMaterial& picked) {
  SheetEditing* e = editing();
  return e && addResource(*e, mode, picked);
}

std::optional<library::PickedMaterial> DocumentResources::currentContentLine() const {
  SheetEditing* e = editing();
  const GridModel* g = e ? contentGrid(*e) : nullptr;
  // A current row within the fixed heading rows means that no content line is selected.
  if (!g || g->row() < g->fixedRows()) return std::nullopt;
  const int r = g->row();
  return library::PickedMaterial{g->text(r, 0), g->text(r, 1), g->text(r, 2), g->text(r, 3), val(g->text(r, 4)), val(g->text(r, 5)), 0};
}

// Works only on a data row of kind 子目 and returns true only if the content changed. Mode 1 is
// recorded for undo as an addition, any other mode as a replacement.
bool addResource(SheetEditing& editing, int mode, const library::PickedMaterial& picked) {
  EstimateSheetView* view = editing.currentSheet();
  if (!view) return false;
  SheetGrid& s = view->sheet();
  const int row = s.grid().row();
  if (row < kFirstDataRow || s.kind(row) != QStringLiteral("子目")) return false;
  const qint64 id = s.rowId(row);
  GridModel* content = contentGrid(editing);
  const QString currentCode = content && content->row() >= content->fixedRows() ? content->text(content->row(), 0) : QString();
  DocSlot& doc = view->doc();
  content::AddedResource added;
  content::ContentSnapshot before;
  try {
    // The snapshot has to be taken before addrcj changes the lines, since undo puts back exactly
    // this state.
    before = content::takeContent(doc.gcdb, {id});
    calc::Operation op(doc);
    added = content::addrcj(doc, mode, id, currentCode, picked, s.bg());
    op.commit();
  } catch (const std::exception& e) {
    QMessageBox::warning(view, title(), QStringLiteral("保存数据失败：") + store::userMessage(e));
    return false;
  }
  if (!added.changed) {
    // A refused pick leaves no undo step. The message belongs to the open picker if there is one,
    // so it appears in front of that modal window.
    QMessageBox::information(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : view, title(), added.message);
    return false;
  }
  recordUndo(editing, s.bg(), std::move(before), mode == 1);
  // The pane is refreshed first so that the search below sees the new line; the first line with
  // the picked code becomes current.
  editing.refreshPane();
  if (content) {
    for (int r = content->fixedRows(); r < content->rows(); ++r) {
      if (content->text(r, 0).compare(picked.cjid, Qt::CaseInsensitive) == 0) {
        content->setRow(r);
        break;
      }
    }
  }
  return true;
}

void contentCommand(SheetEditing& editing, int index) {
  EstimateSheetView* view = editing.currentSheet();
  if (!view) return;
  opener() = &editing;
  AppState::instance().dqk = 0;  // the picks of this click go to the document
  if (index == 0) {
    library::Frmbcjg* w = library::Frmbcjg::instance();
    w->setCaption(QStringLiteral("用户补充材料"));
    w->exec();
  } else if (index == 1 || index == 2) {
    library::Frmjg* picker = library::Frmjg::instance();
    const DocSlot& doc = view->doc();
    // The library is opened only if the picker isn't already on the same file.
    if (doc.dedb.isOpen() && !picker->isOpenOn(doc.dedb.path())) picker->dkdek(doc.dedb.path());
    picker->setWindowTitle(index == 1 ? QStringLiteral("增加材料") : QStringLiteral("替换材料"));
    const GridModel* content = contentGrid(editing);
    if (content && content->row() >= content->fixedRows()) {
      const QString code = content->text(content->row(), 0);
      // Narrows the picker to codes like the current line's by replacing the last two characters
      // with a wildcard: "C01025" gives "C010*". The clamp to 0 matters for a one-character code,
      // because left() with a negative length returns the whole string; such a code gives "*".
      if (!code.isEmpty()) picker->xzjg(library::Filter::all().like(QStringLiteral("cjid"), code.left(std::max<qsizetype>(0, code.size() - 2)) + QLatin1Char('*')));
    }
    picker->exec();
  }
  opener() = nullptr;
}

}  // namespace ostrel::sheet
