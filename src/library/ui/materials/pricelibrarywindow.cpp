/*
 * Shows the chapters, materials and compositions of one quota library and writes maintenance edits
 * straight back to it. The maintenance mode has no field of its own: mode() reads it from the
 * window title, so changing the title changes what the methods allow. Choosing a chapter runs
 * listing(), which ends in rowChanged(0) and so in showComposition(0) for the current material.
 * While the grids are being filled, filling_ keeps their cell signals from starting that chain
 * again. lastGrid_ remembers the grid used last and tells insert() and remove() whether they act
 * on a material or on a component.
 */
#include "library/ui/materials/pricelibrarywindow.h"

#include "base/compute.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "library/materials/catalogue.h"
#include "library/materials/materialtables.h"
#include "library/materials/pricemaintenance.h"
#include "library/ui/librarygrid.h"
#include "library/ui/libraryparts.h"
#include "shell/appstate.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel::library {

namespace {

// List columns 1 to 12.
const QStringList kColumns = {QStringLiteral("cjid"), QStringLiteral("mc"),   QStringLiteral("xhgg"), QStringLiteral("cj"),
                              QStringLiteral("dw"),   QStringLiteral("dedj"), QStringLiteral("scdj"), QStringLiteral("nbdj"),
                              QStringLiteral("sybh"), QStringLiteral("sc"),   QStringLiteral("xs"),   QStringLiteral("cjlb")};
// Grid columns count from 1 because column 0 is the blank leading one, so column n shows
// kColumns.at(n - 1): sc has index 9 and stands in column 10.
constexpr int kScCol = 10, kXsCol = 11, kCategoryCol = 12;
constexpr int kQuantityCol = 8, kAmountCol = 9;  // composition grid

QString title() { return QApplication::applicationDisplayName(); }

}  // namespace

Frmjgk::Frmjgk(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Frmjgk"));
  // The title is the store of the mode, so it needs a valid caption before anything calls mode().
  setWindowTitle(priceLibraryCaption(MaintenanceMode::Browse));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ABar1"));
  butdr = addTool(bar, "butdr", "导入", "导入补充材料");
  butedit = addTool(bar, "butedit", "编辑", "进入编辑状态");
  butedit->setCheckable(true);
  butcr = addTool(bar, "butcr", "插入", "插入");
  butsc = addTool(bar, "butsc", "删除", "删除");
  findjg = addFindBox(bar);
  findAction = addTool(bar, "find", "查找", "查找记录或字符");
  butjs = addTool(bar, "butjs", "计算", "计算材料价格");
  buttxt1 = new QLabel(bar);
  buttxt1->setObjectName(QStringLiteral("buttxt1"));
  // A widget in a tool bar shows and hides through its action.
  nameTool_ = bar->addWidget(buttxt1);
  nameTool_->setVisible(false);
  layout->addWidget(bar);
  // The window starts in Browse, where nothing may be changed. Import is switched apart from these
  // tools because it depends on the chapter, not on the login.
  enableTools(false);
  butdr->setEnabled(false);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName(QStringLiteral("Labre(1)"));
  Tree1 = makeChapterTree(split, this, [this](const QString& sybid) { chooseChapter(sybid); });
  auto* grids = new QSplitter(Qt::Vertical, split);
  grids->setObjectName(QStringLiteral("Labre(0)"));
  list_ = makeLibraryGrid(grids, 0, QStringLiteral("  |<材机编号 |<名称                        |<型号规格       |<厂家     |<单位  |>定额单价|>市场单价|>内部单价|<章节|保存|>系数|材机类别"));
  comp_ = makeLibraryGrid(grids, 1, QStringLiteral("  |<材机编号 |<名称                        |<型号规格       |<单位  |>定额单价|>市场单价|>内部单价|>数量   |>金额     "));
  list_->setNumberColumns({6, 7, 8, kScCol, kXsCol, kCategoryCol});
  comp_->setNumberColumns({kQuantityCol});
  list().setColHidden(kScCol, true);
  list().setColHidden(kXsCol, true);
  split->setStretchFactor(1, 1);
  split->setSizes({220, 800});
  layout->addWidget(split, 1);

  connect(Tree1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { chapterRenamed(item); });
  connect(&list(), &GridModel::currentCellChanged, this, [this] { rowChanged(0); });
  connect(&composition(), &GridModel::currentCellChanged, this, [this] { rowChanged(1); });
  // A click makes its grid the last grid even when its current cell stays.
  connect(list_->view(), &GridView::cellClicked, this, [this] { rowChanged(0); });
  connect(comp_->view(), &GridView::cellClicked, this, [this] { rowChanged(1); });
  connect(list_->view(), &GridView::cellEdited, this, [this](int r, int c, const QString& old) { listEdited(r, c, old); });
  connect(comp_->view(), &GridView::cellEdited, this, [this](int r, int c, const QString& old) { compositionEdited(r, c, old); });
  connect(comp_->view(), &GridView::cellButtonClicked, this, [this](int r, int) { componentButton(r); });
  connect(butedit, &QAction::triggered, this, [this] { toggleEdit(); });
  connect(butcr, &QAction::triggered, this, [this] { insert(); });
  connect(butsc, &QAction::triggered, this, [this] { remove(); });
  connect(butjs, &QAction::triggered, this, [this] { compute(); });
  connect(butdr, &QAction::triggered, this, [this] { import(); });
  connect(findAction, &QAction::triggered, this, [this] { find(findjg->currentText()); });
  connect(findjg->lineEdit(), &QLineEdit::returnPressed, this, [this] { find(findjg->currentText()); });
  trackActiveLibrary(this, 3);
  PickTargets::priceWindow() = this;
}

Frmjgk::~Frmjgk() {
  // Another window may have registered itself since; clearing the pointer without this test would
  // cut that one off from picked materials.
  if (PickTargets::priceWindow() == this) PickTargets::priceWindow() = nullptr;
}

GridModel& Frmjgk::list() const { return list_->model(); }
GridModel& Frmjgk::composition() const { return comp_->model(); }
bool Frmjgk::hasTree() const { return Tree1->topLevelItemCount() > 0; }

QString Frmjgk::currentCode() const { return list().row() >= 1 ? list().text(list().row(), 1) : QString(); }

void Frmjgk::dkdek(const QString& path) {
  AppState::instance().dqk = 3;
  try {
    // When the open throws, the assignment does not happen, so lib_ and the tree keep the library
    // that was open before.
    lib_ = QuotaLibrary::openUsable(path);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title(), store::userMessage(e));
    return;
  }
  QString name = getfname(path);
  if (name.isEmpty()) name = tag_;
  buttxt1->setText(QStringLiteral("【") + name + QStringLiteral("】"));
  nameTool_->setVisible(true);
  chapter_.clear();
  try {
    const LibraryTree tree = catalogueTree(lib_);
    if (!tree.empty()) {
      // Filling the tree changes its items, and each itemChanged signal would otherwise run
      // chapterRenamed().
      const QSignalBlocker block(Tree1);
      fillTree(Tree1, tree);
    }
    // Emptied first so that opening a second library does not append to the first one's choices.
    // Each entry is the value, a tab, the caption and a bar, the form setComboList() is given in
    // showComposition().
    categories_.clear();
    for (const auto& [value, caption] : materialCategories(lib_)) {
      categories_ += QString::number(value) + QLatin1Char('\t') + caption + QLatin1Char('|');
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title(), store::userMessage(e));
  }
}

void Frmjgk::clearGrids() { composition().setRows(1); }

void Frmjgk::enableTools(bool on) {
  butsc->setEnabled(on);
  butcr->setEnabled(on);
  butjs->setEnabled(on);
}

// Because mode() reads the title, this alone lets the methods that test mode() treat the window as
// logged in, while butedit and the tool states stay as they were.
void Frmjgk::setLoginCaption(MaintenanceMode m) {
  setWindowTitle(priceLibraryCaption(m));
  if (QWidget* frame = parentWidget()) frame->setWindowTitle(windowTitle());
}

void Frmjgk::setMode(MaintenanceMode m) {
  setWindowTitle(priceLibraryCaption(m));
  if (QWidget* frame = parentWidget()) frame->setWindowTitle(windowTitle());
  const bool on = m != MaintenanceMode::Browse;
  butedit->setChecked(on);
  enableTools(on);
  paintModeBackground(list_->view(), m);
  // Tree labels can be edited while the edit tool is pressed.
  setTreeEditable(Tree1, on);
}

void Frmjgk::chooseChapter(const QString& sybid) {
  if (!lib_.db().isOpen()) return;
  std::optional<MaterialChapter> chapter;
  try {
    chapter = MaterialChapterTable(lib_).bySybid(sybid);
  } catch (const store::StoreError&) {
    return;
  }
  if (!chapter) return;
  // Kept only once the chapter is known to exist, since insert() and import() write into chapter_
  // later.
  chapter_ = chapter->sybid;
  listing(Filter::all().equal(QStringLiteral("sybh"), chapter_));
  butdr->setEnabled(false);
  // A chapter with this text in its title enters Supplementary mode without a login and enables
  // import. Moving on to another chapter ends that mode only; any other mode is left as it is.
  if (chapter->btm.contains(QStringLiteral("补充材料"))) {
    setMode(MaintenanceMode::Supplementary);
    butdr->setEnabled(true);
  } else if (mode() == MaintenanceMode::Supplementary) {
    setMode(MaintenanceMode::Browse);
  }
}

void Frmjgk::listing(const Filter& filter) {
  if (!lib_.db().isOpen()) return;
  // Filling moves the current cell, and without the flag each move would rebuild the composition
  // from a half-filled list. Every way out of this method has to lower the flag again, or
  // rowChanged() would stay silent from then on.
  filling_ = true;
  try {
    showMaterials(list(), MaterialTable(lib_).list(filter), kColumns);
  } catch (const store::StoreError&) {
    filling_ = false;
    return;
  }
  list_->applyWidths();
  list_->view()->autoSizeColumn(2);
  list().setColHidden(kScCol, true);
  list().setColHidden(kXsCol, true);
  const MaintenanceMode m = mode();
  if (m != MaintenanceMode::Browse && list().dataRowCount() > 0) {
    // User mode marks the codes as locked and keeps the sc and xs columns hidden; the other
    // maintenance modes show both columns.
    if (m == MaintenanceMode::User) {
      for (int r = 1; r < list().rows(); ++r) list().setCellBackColor(r, 1, lockedColour());
    } else {
      list().setColHidden(kScCol, false);
      list().setColHidden(kXsCol, false);
    }
  }
  list().setComboList(QString());
  AppState::instance().dqk = 3;
  filling_ = false;
  // The signals swallowed during the fill are made up for by this one call. It has to come after
  // filling_ is lowered, because rowChanged() returns at once while the flag is up.
  rowChanged(0);
}

void Frmjgk::rowChanged(int i) {
  if (filling_) return;
  lastGrid_ = i;
  // Gating comes first because showComposition(1) may afterwards open the grid for the button in
  // column 1, and a later gate() could close it again.
  grid(i)->gate(butedit->isChecked(), mode() != MaintenanceMode::Browse);
  showComposition(i);
  grid(i)->showStatus();
}

// With 0 the composition is rebuilt from the library for the current material and the list gets
// the drop-down of its column; with 1 only the composition's own drop-down or button is set.
void Frmjgk::showComposition(int i) {
  const bool maintenance = mode() != MaintenanceMode::Browse;
  if (i == 0 && !currentCode().isEmpty()) {
    GridModel& c = composition();
    filling_ = true;
    try {
      const QString code = currentCode();
      MaterialTable materials(lib_);
      std::vector<std::pair<Material, double>> parts;
      for (const Component& part : MixTable(lib_).components(code)) {
        // A component whose material is not in the library is left out of both the rows and the
        // subtotal.
        if (const auto m = materials.find(part.cjid)) parts.emplace_back(*m, part.sl);
      }
      std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first.cjid < b.first.cjid; });
      GridModel::Batch batch(c);
      c.setRows(1);
      // The subtotal adds unrounded amounts and is rounded once. Prices of 12.5 and 3 with
      // quantities 2 and 1.5 give 25.00 and 4.50, together 29.50; three amounts of 0.004 show as
      // 0.00 each but total 0.01.
      double sum = 0;
      for (const auto& [m, sl] : parts) {
        const double amount = m.dedj * sl;
        sum += amount;
        c.addRow({QString(), m.cjid, m.mc, m.xhgg, m.dw, numberText(m.dedj), numberText(m.scdj), numberText(m.nbdj), numberText(sl),
                  formatNumber(amount, QStringLiteral("0.00"))});
      }
      // A material without components still gets one blank row, so row 1 exists for the cursor and
      // for a first component.
      if (parts.empty()) c.addRow();
      if (maintenance) {
        // The ranges end at the last component row, since the subtotal row is added only
        // afterwards and gets its own colour. The quantity column is painted second, over the
        // locked colour.
        c.setBackColor({1, 1, c.rows() - 1, c.cols() - 1}, lockedColour());
        c.setBackColor({1, kQuantityCol, c.rows() - 1, kQuantityCol}, editableColour());
        const int total = c.addRow();
        // remove() recognises the subtotal row by this text, and compute() relies on it being the
        // last row.
        c.setText(total, 2, QStringLiteral("小计"));
        c.setText(total, c.cols() - 1, formatNumber(sum, QStringLiteral("0.00")));
        c.setBackColor({total, 1, total, c.cols() - 1}, subtotalColour());
      }
      // This runs with filling_ still up, so moving the cursor here does not call through to
      // rowChanged(1) and make the composition the last grid.
      c.setCurrent(1, std::max(c.col(), 1));
    } catch (const store::StoreError&) {
    }
    filling_ = false;
    if (maintenance) {
      const int col = list().col();
      if (list().text(0, col).trimmed() == QStringLiteral("单位")) {
        // The cell's present unit is put in front, so a unit that is not among the standard
        // choices can still be kept.
        list().setComboList(list().text(list().row(), col) + QLatin1Char('|') + unitChoices());
      } else if (!categories_.isEmpty() && col == kCategoryCol) {
        list().setComboList(categories_);
      } else {
        list().setComboList(QString());
      }
    }
    comp_->applyWidths();
  } else if (i == 1 && maintenance) {
    composition().setComboList(QString());
    if (composition().col() == 1 && composition().row() >= 1) {
      composition().setComboList(QStringLiteral("..."));
      composition().setEditable(true);
    }
  }
}

void Frmjgk::toggleEdit() {
  if (!butedit->isChecked()) {  // the tool was pressed: leave maintenance
    setMode(MaintenanceMode::Browse);
    return;
  }
  // The click has already checked the action. It is unchecked until the login succeeds, and
  // setMode() then checks it again.
  butedit->setChecked(false);
  const MaintenanceMode m = askMaintenanceLogin(this);
  if (m == MaintenanceMode::Browse) return;  // no or a wrong password changes nothing
  setMode(m);
  if (QuotaWindowAccess* quota = PickTargets::quotaWindow()) quota->setLoginMode(m);
  if (m == MaintenanceMode::User) {
    // These rows were listed before the login, so they get the colour here that listing() gives
    // them in User mode.
    for (int r = 1; r < list().rows(); ++r) list().setCellBackColor(r, 1, lockedColour());
  }
}

void Frmjgk::insert() {
  if (mode() == MaintenanceMode::Browse) return;
  if (lastGrid_ == 1) {
    // Only a blank grid row is added; nothing is stored until a material is picked for it and
    // bcjg() writes the component.
    composition().insertDataRows(std::max(composition().row(), 1), 1);
    return;
  }
  if (chapter_.isEmpty()) return;
  try {
    const QString code = addSupplementaryMaterial(lib_, chapter_);
    listing(Filter::all().equal(QStringLiteral("sybh"), chapter_));
    // The new material is looked up by its code because its place in the fresh list depends on the
    // order the library returns.
    for (int r = 1; r < list().rows(); ++r) {
      if (list().text(r, 1).compare(code, Qt::CaseInsensitive) == 0) {
        if (r > 1) list().setRow(r);
        break;
      }
    }
    composition().addRow();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title(), store::userMessage(e));
  }
}

void Frmjgk::remove() {
  const MaintenanceMode m = mode();
  if (m == MaintenanceMode::Browse) return;
  const QString code = currentCode();
  QString component;
  if (lastGrid_ == 1) {
    component = composition().text(composition().row(), 1);
    // A row without a code exists in the grid only, so it goes without a question and without
    // touching the library. The subtotal row has no code either and is kept, being told apart by
    // its text.
    if (component.isEmpty()) {
      if (composition().row() >= 1 && composition().text(composition().row(), 2) != QStringLiteral("小计")) {
        composition().removeDataRows(composition().row());
      }
      return;
    }
  }
  if (code.isEmpty()) return;
  try {
    if (lastGrid_ == 0) {
      // The refusal is asked for before the question, so the user is not made to confirm a
      // deletion that cannot happen. Components skip this test.
      const QString refusal = deletionRefusal(lib_, code, m);
      if (!refusal.isEmpty()) {
        QMessageBox::warning(this, title(), refusal);
        return;
      }
    }
    const QString question = QStringLiteral("是否删除材料编号为[%1]的材料?").arg(lastGrid_ == 1 ? component : code);
    if (QMessageBox::warning(this, title(), question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) return;
    if (lastGrid_ == 0) {
      deleteMaterial(lib_, code);
      list().removeDataRows(list().row());
      // The next material can move up into the same row number, in which case the current cell has
      // not changed; the call makes the composition follow in any case.
      rowChanged(0);
    } else {
      MixTable(lib_).remove(code, component);
      composition().removeDataRows(composition().row());
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title(), store::userMessage(e));
  }
}

void Frmjgk::compute() {
  const GridModel& c = composition();
  // The cursor has to be on a component row. With a header, three components and a subtotal,
  // rows() is 5: rows 1 to 3 pass, row 4 is the subtotal and is turned away.
  if (c.row() < 1 || c.row() >= c.rows() - 1 || mode() == MaintenanceMode::Browse) return;
  const QString code = currentCode();
  if (code.isEmpty()) return;
  try {
    const CompositePrices p = MixTable(lib_).storePrices(code);
    // The subtotal cell takes dedj, as the amounts above it are dedj times quantity. Columns 6, 7
    // and 8 of the list are dedj, scdj and nbdj.
    composition().setText(c.rows() - 1, c.cols() - 1, formatNumber(p.dedj, QStringLiteral("0.00")));
    const int r = list().row();
    list().setText(r, 6, formatNumber(p.dedj, QStringLiteral("0.00")));
    list().setText(r, 7, formatNumber(p.scdj, QStringLiteral("0.00")));
    list().setText(r, 8, formatNumber(p.nbdj, QStringLiteral("0.00")));
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title(), store::userMessage(e));
  }
}

void Frmjgk::import() {
  if (!butdr->isEnabled() || chapter_.isEmpty()) return;
  const QString path = chooseImportLibrary(QStringLiteral("导入补充材料"));
  if (path.isEmpty()) return;
  ImportResult result;
  try {
    const QuotaLibrary other = QuotaLibrary::open(path);
    result = importSupplementaryMaterials(lib_, other, chapter_);
  } catch (const store::StoreError&) {
    // A failure counts as an empty result, so the list is still refreshed and importMessage()
    // still reports to the user.
    result = {};
  }
  listing(Filter::all().equal(QStringLiteral("sybh"), chapter_));
  QMessageBox::warning(this, title(), importMessage(result));
}

void Frmjgk::find(const QString& text) {
  // A search replaces the rows but not chapter_, so insert() afterwards still adds to the chapter
  // chosen last.
  findRecords(findjg, text, QStringLiteral("cjid"), list(), [this](const Filter& filter) { listing(filter); }, false);
}

void Frmjgk::listEdited(int row, int col, const QString& oldText) {
  // Keeps kColumns.at(col - 1) within range: column 0 would ask for index -1. Column 6, for
  // example, gives index 5, which is dedj.
  if (col < 1 || col > kColumns.size()) return;
  const QString text = list().text(row, col);
  if (text == oldText) return;
  const QString column = kColumns.at(col - 1);
  try {
    MaterialTable table(lib_);
    if (col == 1) {
      // The other fields are stored under the code in column 1, so a change of the code itself
      // needs its own path with both the old and the new code.
      if (const QString refusal = editMaterialCode(lib_, oldText, text); !refusal.isEmpty()) {
        list().setText(row, col, oldText);
        QMessageBox::warning(this, title(), refusal);
        return;
      }
      // Later edits find the material by this cell, so it must not keep surrounding blanks.
      list().setText(row, col, text.trimmed());
    } else {
      static const QStringList numbers = {QStringLiteral("dedj"), QStringLiteral("scdj"), QStringLiteral("nbdj"),
                                          QStringLiteral("sc"),   QStringLiteral("xs"),   QStringLiteral("cjlb")};
      table.update(list().text(row, 1), column, numbers.contains(column) ? QVariant(val(text)) : QVariant(text));
    }
  } catch (const store::StoreError& e) {
    list().setText(row, col, oldText);
    QMessageBox::warning(this, title(), store::userMessage(e));
  }
}

void Frmjgk::compositionEdited(int row, int col, const QString& oldText) {
  const QString text = composition().text(row, col);
  if (text == oldText || col != kQuantityCol || mode() == MaintenanceMode::Browse) return;
  const QString composite = currentCode();
  const QString component = composition().text(row, 1);
  try {
    MixTable mixes(lib_);
    bool stored = false;
    for (const Component& c : mixes.components(composite)) stored = stored || c.cjid.compare(component, Qt::CaseInsensitive) == 0;
    // A component that is not stored yet has nothing to update. Its quantity simply stays in the
    // grid, where bcjg() reads it once a material is picked for that row.
    if (!stored) return;
    mixes.set(composite, component, val(text));
    // Column 5 is dedj, so a quantity of 2.5 at a price of 4 shows 10.00. The subtotal is left to
    // compute().
    composition().setText(row, kAmountCol, formatNumber(val(text) * val(composition().text(row, 5)), QStringLiteral("0.00")));
  } catch (const store::StoreError& e) {
    composition().setText(row, col, oldText);
    QMessageBox::warning(this, title(), store::userMessage(e));
  }
}

void Frmjgk::componentButton(int row) { showPickerAt(lib_, composition().text(row, 1)); }

bool Frmjgk::bcjg(int mode, const PickedMaterial& picked) {
  const QString composite = currentCode();
  if (composite.isEmpty() || picked.cjid.isEmpty()) return false;
  const GridModel& c = composition();
  const int row = c.row();
  // Row 0 is the header, so without a current component both the replaced code and the quantity
  // stay empty, and the quantity is then passed on as not given.
  const QString replaced = row >= 1 ? c.text(row, 1) : QString();
  const QString quantity = row >= 1 ? c.text(row, kQuantityCol) : QString();
  try {
    setComponent(lib_, composite, mode, replaced, picked.cjid,
                 isNumeric(quantity) ? std::optional<double>(val(quantity)) : std::nullopt);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title(), store::userMessage(e));
    return false;
  }
  showComposition(0);
  // The rebuilt rows are sorted by code, so the picked component may stand in another row than the
  // cursor did and has to be searched for.
  for (int r = 1; r < composition().rows(); ++r) {
    if (composition().text(r, 1).compare(picked.cjid, Qt::CaseInsensitive) == 0) {
      composition().setRow(r);
      break;
    }
  }
  return true;
}

void Frmjgk::chapterRenamed(QTreeWidgetItem* item) {
  const QString sybid = item->data(0, Qt::UserRole).toString();
  const QString text = item->text(0);
  std::optional<MaterialChapter> chapter;
  try {
    chapter = MaterialChapterTable(lib_).bySybid(sybid);
    // An empty label, or a change while the edit tool is up, is not stored; control then falls
    // through and the stored title is put back. The same happens when storing fails after the
    // chapter was read.
    if (chapter && butedit->isChecked() && !text.isEmpty()) {
      MaterialChapterTable(lib_).renameChapter(sybid, text);
      return;
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title(), store::userMessage(e));
  }
  // Restoring the label changes the item too, and without the blocker that would call this method
  // again.
  const QSignalBlocker block(Tree1);
  if (chapter) item->setText(0, chapter->btm);
}

}  // namespace ostrel::library
