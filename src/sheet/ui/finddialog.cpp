/*
 * Each press of the button or Enter runs one search step in the grid that currentGrid supplies.
 * findNext looks down the chosen columns from below the current row and makes the nearest match
 * the current cell. The grid's current row is thus the only search position, and repeating the
 * step walks from match to match. On Enter, keyPressEvent puts the text into the history before
 * searching.
 */
#include "sheet/ui/finddialog.h"

#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrel::sheet {

Frmcz::Frmcz(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmcz"));
  setWindowTitle(QStringLiteral("查找(替换)"));
  const QFont font(QStringLiteral("宋体"), 9);
  auto* banner = new QLabel(QStringLiteral("替换表格中重复的文本,省力方便但需仔细....."), this);
  auto* label = new QLabel(QStringLiteral("查找内容(&F):"), this);
  Combo1_0 = new QComboBox(this);
  Combo1_0->setObjectName(QStringLiteral("Combo1_0"));
  Combo1_0->setEditable(true);
  // The combo box must not add entries by itself on Enter; remember does that and skips
  // duplicates.
  Combo1_0->setInsertPolicy(QComboBox::NoInsert);
  Combo1_0->setMinimumWidth(260);
  label->setBuddy(Combo1_0);
  Cmdfind_0 = new QPushButton(QStringLiteral("查找下一个(&N)"), this);
  Cmdfind_0->setObjectName(QStringLiteral("Cmdfind_0"));
  // With auto-default on, Enter on the focused button would click it; with it off, the key reaches
  // keyPressEvent below.
  Cmdfind_0->setAutoDefault(false);
  for (QWidget* w : std::initializer_list<QWidget*>{label, Combo1_0, Cmdfind_0}) w->setFont(font);
  connect(Cmdfind_0, &QPushButton::clicked, this, [this] { findNext(); });

  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(Combo1_0, 1);
  row->addWidget(Cmdfind_0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(banner);
  layout->addLayout(row);
}

void Frmcz::remember(const QString& text) {
  if (Combo1_0->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) Combo1_0->addItem(text);
}

void Frmcz::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    const QString text = Combo1_0->currentText();
    if (!text.isEmpty()) {
      remember(text);
      findNext();
    }
    // Enter is consumed even when the box is empty, so the base class never acts on it.
    return;
  }
  QDialog::keyPressEvent(event);
}

int Frmcz::findNext() {
  const QString text = Combo1_0->currentText();
  if (text.isEmpty()) {
    QMessageBox::warning(this, windowTitle(), QStringLiteral("请输入查找内容！"));
    return -1;
  }
  GridView* view = currentGrid ? currentGrid() : nullptr;
  GridModel* grid = view ? view->model() : nullptr;
  if (!grid) return -1;
  const QList<int> columns = searchColumns ? searchColumns(grid->col()) : QList<int>{grid->col()};
  // A search that found nothing may start again from the first data row.
  for (int from = grid->row() + 1;; from = grid->fixedRows()) {
    int found = -1, col = grid->col();
    for (const int c : columns) {
      // The start is held below the fixed rows: with the current row 0 and two fixed rows, from is
      // 1 and the search begins at 2.
      const int row = grid->findRow(text, std::max(from, grid->fixedRows()), c, true, false);
      // The topmost match wins: row 12 in one column and row 9 in another give row 9. On a tie the
      // column listed first stays.
      if (row >= 0 && (found < 0 || row < found)) {
        found = row;
        col = c;
      }
    }
    if (found >= 0) {
      grid->revealRow(found);
      grid->setCurrent(found, col);
      view->showCell(found, col);
      if (view->startEdit(found, col)) {
        // The match is selected in the editor: "20" in "C20" starts at 1 and covers 2 characters.
        if (auto* editor = qobject_cast<QLineEdit*>(view->editor())) editor->setSelection(int(editor->text().indexOf(text)), int(text.size()));
      }
      return found;
    }
    // Yes runs the loop once more from the first data row.
    if (QMessageBox::warning(this, windowTitle(), QStringLiteral("没有查找到相关内容，是否重新查找！"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
      return -1;
  }
}

}  // namespace ostrel::sheet
