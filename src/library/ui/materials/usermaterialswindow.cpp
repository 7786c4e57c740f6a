/*
 * Maintains the user's own supplementary materials in a dialog and passes them to the current
 * document. The constructor opens the default library and fills the tree; if that fails, the
 * window still appears, but choosing a chapter does nothing and, of the buttons, only the closing
 * one responds. chapter_ both filters the list and receives new materials. Rows are tied to the
 * library by the id in column 0, which edits, deletions and insertions use. After adding or
 * removing a material, command() calls refresh() to read the list again.
 */
#include "library/ui/materials/usermaterialswindow.h"

#include "base/ui/mainwindowaccess.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "library/materials/catalogue.h"
#include "library/ui/librarygrid.h"
#include "library/ui/picktargets.h"
#include "shell/appstate.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel::library {

namespace {

// List columns 0 to 9; the chapter column is always hidden.
const QStringList kColumns = {QStringLiteral("id"), QStringLiteral("cjid"), QStringLiteral("mc"), QStringLiteral("xhgg"),
                              QStringLiteral("dw"), QStringLiteral("dedj"), QStringLiteral("scdj"), QStringLiteral("cj"),
                              QStringLiteral("cjlb"), QStringLiteral("sybh")};
// Here column 0 holds the id, so a grid column is also its index in kColumns and no offset is
// needed.
constexpr int kUnitCol = 4;
const char* const kUnits = "100m3|10m3|m3|100m2|10m2|m2|100m|10m|总额|公里|公路公里|桥长米|延长米|樘|吨|千克|项|宗|台|台班|套|组|座|工日|米|元|扇|个|件|只|";
// setCaption() compares with this exact text to recognise the maintenance use of the window.
const char* const kMaintenanceCaption = "用户补充材料维护";

QString title() { return QApplication::applicationDisplayName(); }

}  // namespace

Frmbcjg* Frmbcjg::instance() {
  static QPointer<Frmbcjg> window;
  if (!window) window = new Frmbcjg(MainWindowAccess::owner());
  return window;
}

Frmbcjg::Frmbcjg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmbcjg"));
  setWindowTitle(QStringLiteral("用户补充材料"));
  resize(860, 520);
  auto* layout = new QVBoxLayout(this);
  // The position of a caption is the number command() switches on, so a new order here would swap
  // what the buttons do. The layout places them by number as well: 0, 1 and 5 on top, 2, 3 and 4
  // below.
  const char* const captions[6] = {"增加材料", "删除材料", "插入材料", "替换材料", "关闭窗口", "提取材料"};
  for (int i = 0; i < 6; ++i) {
    Command1[size_t(i)] = new QPushButton(QString::fromUtf8(captions[i]), this);
    Command1[size_t(i)]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
    // Push buttons in a dialog are auto-default, so pressing Enter in the grid could otherwise
    // click one of them.
    Command1[size_t(i)]->setAutoDefault(false);
    connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { command(i); });
  }
  Command1[5]->setToolTip(QStringLiteral("把工料机中的某个材料保存到用户补充库中"));
  auto* top = new QHBoxLayout;
  for (int i : {0, 1, 5}) top->addWidget(Command1[size_t(i)]);
  top->addStretch(1);
  layout->addLayout(top);

  auto* split = new QSplitter(Qt::Horizontal, this);
  Tree1 = new QTreeWidget(split);
  Tree1->setObjectName(QStringLiteral("Tree1"));
  Tree1->setHeaderHidden(true);
  auto* view = new GridView(split);
  view->setObjectName(QStringLiteral("msjg"));
  auto* model = new GridModel(view);
  model->setFormatString(QStringLiteral("序号 |<材料编号  |<材料名称                |<型号规格       |<单位  |>定额单价|>市场单价|<厂家          |材机类别|章节"));
  model->setFixedRows(1);
  model->setFixedCols(1);
  model->setEditable(true);
  view->setModel(model);
  grid_ = new LibraryGrid(view);
  grid_->setNumberColumns({5, 6, 8});
  split->setStretchFactor(1, 1);
  split->setSizes({200, 660});
  layout->addWidget(split, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  for (int i : {2, 3, 4}) bottom->addWidget(Command1[size_t(i)]);
  layout->addLayout(bottom);

  connect(Tree1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { chooseChapter(item->data(0, Qt::UserRole).toString()); });
  connect(view, &GridView::cellEdited, this, [this](int r, int c, const QString& old) { edited(r, c, old); });
  connect(model, &GridModel::currentCellChanged, this, [this] {
    GridModel& g = list();
    // The row's own unit leads the choices, so one that is missing from kUnits can be kept. In
    // other columns the empty string takes the drop-down away.
    g.setComboList(g.col() == kUnitCol && g.row() >= 1 ? g.text(g.row(), kUnitCol) + QLatin1Char('|') + QString::fromUtf8(kUnits) : QString());
  });

  try {
    lib_ = UserMaterialLibrary::openDefault();
    if (lib_.isOpen()) {
      fillTree(Tree1, userCatalogueTree(lib_.db()));
      refresh();
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title(), store::userMessage(e));
  }
}

Frmbcjg::~Frmbcjg() = default;

GridModel& Frmbcjg::list() const { return grid_->model(); }

void Frmbcjg::setCaption(const QString& caption) {
  setWindowTitle(caption);
  const bool maintenance = caption == QString::fromUtf8(kMaintenanceCaption);
  // In maintenance the whole bottom row is hidden: insert, replace and close.
  for (int i : {2, 3, 4}) Command1[size_t(i)]->setVisible(!maintenance);
}

void Frmbcjg::chooseChapter(const QString& sybid) {
  if (!lib_.isOpen()) return;
  try {
    if (!lib_.chapter(sybid)) return;
  } catch (const store::StoreError&) {
    return;
  }
  chapter_ = sybid;
  refresh();
}

void Frmbcjg::refresh() {
  GridModel& g = list();
  // Remembered before setRows(1) drops the rows and with them the cursor.
  const int row = g.row();
  std::vector<UserMaterial> materials;
  try {
    // With no chapter chosen the materials of all chapters are listed. Reading comes before
    // clearing, so a failure leaves the old rows on screen.
    materials = lib_.list(chapter_.isEmpty() ? std::nullopt : std::optional<QString>(chapter_));
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title(), store::userMessage(e));
    return;
  }
  {
    GridModel::Batch batch(g);
    g.setRows(1);
    for (const UserMaterial& m : materials) {
      g.addRow({QString::number(m.id), m.cjid, m.mc, m.xhgg, m.dw, numberText(m.dedj), numberText(m.scdj), m.cj, QString::number(m.cjlb), m.sybh});
    }
    g.setColHidden(9, true);
  }
  // After the last of 8 materials is deleted, row is 8 and rows() is 8 with the header, so the
  // cursor goes to row 7. The test for rows is needed because std::clamp has no defined result
  // when its upper bound, here 0, lies below 1.
  if (g.dataRowCount() > 0) g.setCurrent(std::clamp(row, 1, g.rows() - 1), std::max(g.col(), 1));
}

// Answers 0 when no material row is current, which the delete command takes as nothing to do.
qint64 Frmbcjg::currentId() const { return list().row() >= 1 ? list().text(list().row(), 0).toLongLong() : 0; }

void Frmbcjg::edited(int row, int col, const QString& oldText) {
  const QString text = list().text(row, col);
  // Column 0, the id, and column 9, the chapter, are not written from the grid.
  if (text == oldText || col < 1 || col > 8) return;
  try {
    // A false answer means the text is not a number where one is required; the old text returns to
    // the cell so that grid and library agree.
    if (!lib_.update(list().text(row, 0).toLongLong(), kColumns.at(col), text)) {
      list().setText(row, col, oldText);
      QMessageBox::warning(this, title(), notANumberMessage(text));
    }
  } catch (const store::StoreError& e) {
    list().setText(row, col, oldText);
    QMessageBox::warning(this, title(), store::userMessage(e));
  }
}

void Frmbcjg::command(int index) {
  // Handled before the library is tested, so the window closes without one too. It is only hidden,
  // and instance() brings it back with its chapter and rows.
  if (index == 4) {
    hide();
    return;
  }
  if (!lib_.isOpen()) return;
  try {
    switch (index) {
      case 0:
        lib_.addToChapter(chapter_);
        refresh();
        // refresh() puts the cursor back on its former row, so the move to the last row has to
        // follow it.
        list().setRow(list().rows() - 1);
        break;
      case 1:
        if (const qint64 id = currentId()) {
          lib_.remove(id);
          refresh();
        }
        break;
      case 2:
      case 3:
        // Button 2 becomes mode 1, insert, and button 3 becomes mode 2, replace.
        insertIntoDocument(index == 2 ? 1 : 2);
        break;
      case 5: {
        DocumentAccess* document = PickTargets::document();
        DocSlot* doc = AppState::instance().current();
        if (!document || !doc || !doc->gcdb.isOpen()) return;
        const std::optional<PickedMaterial> line = document->currentContentLine();
        if (!line || line->cjid.isEmpty()) return;
        UserMaterial m;
        m.cjid = line->cjid;
        m.mc = line->mc;
        m.xhgg = line->xhgg;
        m.dw = line->dw;
        m.dedj = line->dedj;
        m.scdj = line->scdj;
        // The category is looked up in gcdb by the material's code, not taken from the line, which
        // is why gcdb has to be open above.
        m.cjlb = projectCategory(doc->gcdb, line->cjid);
        m.sybh = chapter_;
        lib_.add(m);
        refresh();
        list().setRow(list().rows() - 1);
        break;
      }
      default:
        break;
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title(), store::userMessage(e));
  }
}

void Frmbcjg::insertIntoDocument(int mode) {
  // The material is read again from the library by its id, so the document gets the stored values,
  // not the grid's formatted text. A StoreError from here is caught in command().
  const std::optional<UserMaterial> m = lib_.find(currentId());
  if (!m || m->cjid.isEmpty()) return;
  if (DocumentAccess* document = PickTargets::document()) document->bcjg(mode, {m->cjid, m->mc, m->xhgg, m->dw, m->dedj, m->scdj, m->cjlb, true, m->cj});
}

}  // namespace ostrel::library
