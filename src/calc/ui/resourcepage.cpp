/*
 * Shows the resource summary of one document in an upper grid and, for its current line, a lower
 * panel with the sub-items using it, a machine's composition, or a material's price card and
 * freight lines. listrcj() fills the upper grid and then calls loadrcjfx() for the panel. Edits go
 * from the grid's signal through command(), which commits them with the summary; figuresChanged
 * then makes a visible page list itself again. The resource code in the current row links both
 * halves, and filling_ silences the row signal while the list is rebuilt.
 */
#include "calc/ui/resourcepage.h"

#include "base/ui/mainwindowaccess.h"
#include "base/wincolor.h"
#include "calc/hidecols.h"
#include "calc/prices/marketprice.h"
#include "calc/summary/rcjusers.h"
#include "calc/operation.h"
#include "calc/ui/pricecoefficientdialog.h"
#include "calc/variables/variablesload.h"
#include "grid/ui/gridview.h"
#include "shell/appstate.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace ostrel::calc {

namespace {

QString caption() { return QGuiApplication::applicationDisplayName(); }

// Header captions and widths go by column index, so these three arrays must keep the order of the
// column constants. Equal neighbours in the top row are merged into one group caption, as the two
// 单   价 cells over 定额单价 and 市场单价.
const char* const kTop[ResourcePage::kColumns] = {"基本信息", "基本信息", "基本信息", "基本信息", "基本信息", "基本信息", "单   价",
                                                  "单   价",   "调整系数", "合   计",   "合   计",   "价   差",   "价   差",
                                                  "其他信息", "其他信息", "其他信息", "其他信息", "其他信息", "其他信息"};
const char* const kBottom[ResourcePage::kColumns] = {"输出", "编号", "名称", "型号规格", "单位", "消耗量", "定额单价",
                                                     "市场单价", "调整系数", "定额价", "市场价", "单价", "合计",
                                                     "主要材料", "供材方", "产地", "质量要求", "厂家", "备注"};
const int kWidths[ResourcePage::kColumns] = {40, 70, 140, 90, 44, 90, 72, 72, 64, 96, 96, 72, 96, 60, 70, 70, 70, 70, 90};
// Serves two layouts: the list of users takes all nine captions, a machine's composition only the
// first six.
const char* const kUserHeader[9] = {"编号", "名称", "单位", "数量", "单价", "合价", "所占数量", "定额数量", "数量差值"};
const char* const kFreightHeader[10] = {"id", "起讫地点", "运输工具", "单位运价", "运距", "装卸单价", "装卸次数", "其他费用", "运费增加率", "加权系数"};
const QString kSupplyKinds = QStringLiteral("甲供材|评标材料|暂定材料");
// freightEdited() compares with the entry 空 to offer deletion of a line, so the word must stay the
// same in both places.
const QString kTransport = QStringLiteral("空|自办运输|火车|汽车|马车|手推车|拖拉机");
constexpr int kFreightRows = 21;
const QString kMachineCaption = QStringLiteral("机械单价计算");
const QString kMaterialCaption = QStringLiteral("材料单价计算");

// Column → the stored attribute of the summary.
QString attributeOf(int col) {
  // An empty answer means the column has no attribute to store, and summaryEdited() then ignores
  // the edit. The market price is not listed here because it is saved by savescdj instead.
  switch (col) {
    case ResourcePage::kSc: return QStringLiteral("sc");
    case ResourcePage::kName: return QStringLiteral("mc");
    case ResourcePage::kSpec: return QStringLiteral("xhgg");
    case ResourcePage::kFactor: return QStringLiteral("xs");
    case ResourcePage::kMain: return QStringLiteral("zc");
    case ResourcePage::kSupply: return QStringLiteral("zcf");
    case ResourcePage::kOrigin: return QStringLiteral("cd");
    case ResourcePage::kRequirement: return QStringLiteral("yq");
    case ResourcePage::kMaker: return QStringLiteral("cj");
    case ResourcePage::kNote: return QStringLiteral("note");
    default: return {};
  }
}

QString number(double v) { return numberText(v); }
QString number(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// A value of the material price card: numbers to two decimals at most (no binary noise such as
// 37.800000000000004), texts as they are.
QString cardText(const QVariant& v) {
  if (v.isNull()) return {};
  const bool numeric = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
  return numeric ? formatNumber(v.toDouble(), QStringLiteral("0.##")) : v.toString();
}

}  // namespace

// Sets up the grids, the buttons and their connections but reads no document data; the summary
// appears with the first listrcj(). The initial state is set before the signals are connected, so
// it triggers no loading.
ResourcePage::ResourcePage(int slot, QWidget* parent)
    : QWidget(parent), slot_(slot), grid12_(kHeaderRows, kColumns, kHeaderRows, 0), grid5_(kMaterialFieldCount, 2, 0, 1),
      grid15_(1, 10, 1, 0) {
  setObjectName(QStringLiteral("resourcePage"));
  grid12_.setEditable(true);
  grid12_.setMergeRow(0, true);
  for (int c = 0; c < kColumns; ++c) {
    GridColumn column;
    column.width = kWidths[c];
    // The column rules use ranges of the column constants: everything from kMain to the last
    // column can be edited, and kQuantity to kDifferenceAmount is aligned right. A column inserted
    // between them takes on these rules.
    column.editable = c == kSc || c == kName || c == kSpec || c == kMarketPrice || c == kFactor || c >= kMain;
    column.type = c == kSc || c == kMain ? GridType::Boolean : GridType::Text;
    // 调整系数 stands in both header rows, and merging this column lets the two cells show as one.
    column.merge = c == kFactor;
    column.align = c >= kQuantity && c <= kDifferenceAmount ? GridAlign::Right : (c == kSc || c == kMain ? GridAlign::Center : GridAlign::Left);
    // The factor lies inside the price range but gets no format, so it is not cut to two decimals
    // like its neighbours.
    if (c == kQuantity) column.format = QStringLiteral("0.000");
    else if (c >= kQuotaPrice && c <= kDifferenceAmount && c != kFactor) column.format = QStringLiteral("0.00");
    if (c == kSupply) column.comboList = QStringLiteral("|") + kSupplyKinds;
    grid12_.setColumn(c, column);
    grid12_.setText(0, c, QString::fromUtf8(kTop[c]));
    grid12_.setText(1, c, QString::fromUtf8(kBottom[c]));
  }
  mstj12_ = new GridView(this);
  mstj12_->setObjectName(QStringLiteral("mstj(12)"));
  mstj12_->setModel(&grid12_);
  mstj12_->setCellClipboard([](int) { return true; });  // Ctrl+C / Ctrl+V on a cell

  coefficientButton = new QPushButton(QStringLiteral("系数调整"), this);
  coefficientButton->setObjectName(QStringLiteral("Command1(11)"));
  coefficientButton->setToolTip(QStringLiteral("市场价格系数调整"));
  weightButton = new QPushButton(QStringLiteral("加权价格"), this);
  weightButton->setObjectName(QStringLiteral("Command1(12)"));
  weightButton->setToolTip(QStringLiteral("加权各季度的价格文件"));

  // Grid 5: the material's calculation, captions in the fixed column.
  grid5_.setEditable(true);
  grid5_.setColWidth(0, 110);
  grid5_.setColWidth(1, 110);
  grid5_.setColAlign(1, GridAlign::Right);
  // The row number is the index of the card's field: loadrcjfx() fills the values by it, and
  // cardEdited() passes it on to jsclj.
  for (int r = 0; r < kMaterialFieldCount; ++r) grid5_.setText(r, 0, QString::fromUtf8(materialCaptions()[size_t(r)]));
  mstj5_ = new GridView(this);
  mstj5_->setObjectName(QStringLiteral("mstj(5)"));
  mstj5_->setModel(&grid5_);
  mstj5_->setCellClipboard([](int) { return true; });  // Ctrl+C / Ctrl+V on a cell
  mstj5_->setFixedWidth(250);
  grid15_.setEditable(false);
  mstj15_ = new GridView(this);
  mstj15_->setObjectName(QStringLiteral("mstj(15)"));
  mstj15_->setModel(&grid15_);
  mstj15_->setCellClipboard([](int) { return true; });  // Ctrl+C / Ctrl+V on a cell

  optrcj[0] = new QRadioButton(QStringLiteral("反查相关子目"), this);
  optrcj[0]->setObjectName(QStringLiteral("optrcj(0)"));
  optrcj[0]->setToolTip(QStringLiteral("查询相关工料机对应的子目"));
  optrcj[1] = new QRadioButton(QStringLiteral("材料机械计算"), this);
  optrcj[1]->setObjectName(QStringLiteral("optrcj(1)"));
  optrcj[1]->setToolTip(QStringLiteral("查询相关工料机对应的二次材料"));
  optrcj[1]->setChecked(true);

  auto* top = new QWidget(this);
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->setSpacing(2);
  auto* tools = new QHBoxLayout;
  tools->addWidget(coefficientButton);
  tools->addWidget(weightButton);
  tools->addStretch(1);
  topLayout->addLayout(tools);
  topLayout->addWidget(mstj12_, 1);
  auto* bottom = new QWidget(this);
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  bottomLayout->setSpacing(2);
  auto* options = new QHBoxLayout;
  options->addWidget(optrcj[0]);
  options->addWidget(optrcj[1]);
  options->addStretch(1);
  bottomLayout->addLayout(options);
  auto* grids = new QHBoxLayout;
  grids->addWidget(mstj5_);
  grids->addWidget(mstj15_, 1);
  bottomLayout->addLayout(grids, 1);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(top);
  splitter->addWidget(bottom);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  connect(coefficientButton, &QPushButton::clicked, this, &ResourcePage::adjustByFactor);
  for (QRadioButton* b : optrcj) {
    // Switching makes both buttons emit toggled; only the one going on reloads the panel, so it is
    // filled once.
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      if (on) loadrcjfx();
    });
  }
  // A move within the same row keeps the panel, since the panel depends on the row's code alone.
  // While listrcj() rebuilds the rows the signal is ignored, because the current row is not
  // settled yet.
  connect(&grid12_, &GridModel::currentCellChanged, this, [this](int row, int, int oldRow, int) {
    if (filling_) return;
    offerDeletion();
    if (row != oldRow) loadrcjfx();
  });
  connect(mstj12_, &GridView::cellEdited, this, &ResourcePage::summaryEdited);
  connect(mstj12_, &GridView::cellDoubleClicked, this, [this](int row, int col) {
    // Columns beyond the quota price do not start a calculation, so a double click in the market
    // price or a later column leaves the material alone.
    if (col <= kQuotaPrice && row >= kHeaderRows) startCalculation(row);
  });
  connect(mstj15_, &GridView::cellDoubleClicked, this, [this](int row, int) {
    // Only the list of users stores a sub-item id as row data, hence the check of the first
    // button. Row 0 is the header, and an id of 0 names no sub-item.
    if (optrcj[0]->isChecked() && row >= 1 && grid15_.rowData(row).toLongLong() != 0)
      emit subItemChosen(grid15_.rowData(row).toLongLong(), currentCode());
  });
  connect(mstj5_, &GridView::cellEdited, this, &ResourcePage::cardEdited);
  // Shown, the page lists the summary again whenever the document's figures were computed.
  connect(&figureSignals(), &FigureSignals::figuresChanged, this, [this](const DocSlot* d) {
    if (d == &doc() && isVisible()) listrcj(category_);
  });
  connect(mstj15_, &GridView::cellEdited, this, &ResourcePage::freightEdited);
}

DocSlot& ResourcePage::doc() const { return AppState::instance().slot(slot_); }

void ResourcePage::showLine(int row, const SummaryLine& l) {
  // The texts must follow the column order. The Boolean columns take "-1" for on and "0" for off.
  grid12_.setRowTexts(row, {l.sc ? QStringLiteral("-1") : QStringLiteral("0"), l.cjid, l.mc, l.xhgg, l.dw, number(l.shl), number(l.dedj),
                            number(l.scdj), number(l.xs), number(l.quotaAmount), number(l.marketAmount), number(l.difference),
                            number(l.differenceAmount), l.zc ? QStringLiteral("-1") : QStringLiteral("0"), l.zcf, l.cd, l.yq, l.cj,
                            l.note});
}

// Rebuilds the summary for one category and remembers it for later refreshes. When the document is
// closed or reading fails, lines stays empty and only the header rows remain.
void ResourcePage::listrcj(const QString& category) {
  category_ = category;
  DocSlot& d = doc();
  std::vector<SummaryLine> lines;
  try {
    if (d.gcdb.isOpen()) {
      lines = calc::listrcj(d, d.dqsy, category);
      // The columns the user hid (列显示/隐藏), layout 16.
      hidecols(grid12_, d.gcdb, 12, 5);
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), QStringLiteral("读取工料机汇总失败：") + store::userMessage(e));
  }
  // Taken before the rows are replaced, so the same resource can be made current again even if its
  // row number changes.
  const QString code = currentCode();
  filling_ = true;
  {
    GridModel::Batch batch(grid12_);
    grid12_.setRows(kHeaderRows + int(lines.size()));
    const QColor calculated = winColor(d.shared().rowcolor[1]);
    for (size_t i = 0; i < lines.size(); ++i) {
      const int row = kHeaderRows + int(i);
      // The order matters: markPrice() compares the texts showLine() has just set, and the row
      // colour depends on the bold mark set by markPrice(). A calculated material whose market
      // price equals the quota price as shown therefore stays uncoloured.
      showLine(row, lines[i]);
      markPrice(row);
      grid12_.setRowBackColor(row, lines[i].calculated && grid12_.isBold(row, kMarketPrice) ? calculated : QColor());
    }
    // Done after the loop so that the market-price column keeps its own colour over the row
    // colours.
    if (!lines.empty()) grid12_.setBackColor({kHeaderRows, kMarketPrice, grid12_.rows() - 1, kMarketPrice}, winColor(d.shared().rowcolor[0]));
  }
  // When the remembered code is no longer listed, the first line becomes current. With no lines at
  // all the current cell is not set.
  int current = kHeaderRows;
  for (int r = kHeaderRows; r < grid12_.rows(); ++r) {
    if (grid12_.text(r, kCode) == code) current = r;
  }
  if (grid12_.rows() > kHeaderRows) grid12_.setCurrent(current, std::max(grid12_.col(), 0));
  // The row signal was ignored during the rebuild, so its two effects are brought about here once,
  // also when the row number did not change.
  filling_ = false;
  offerDeletion();
  loadrcjfx();
}

// A market price that differs from the quota price (as shown) is bold.
void ResourcePage::markPrice(int row) {
  // Compares the formatted texts and not the stored values: 12.341 and 12.344 both show as 12.34
  // and are not marked.
  grid12_.setCellBold(row, kMarketPrice, grid12_.displayText(row, kMarketPrice) != grid12_.displayText(row, kQuotaPrice));
}

// Every change of this page is a command of the document's write path (calc/operation.h) that
// brings the summary up to date too; the page lists it again from the announcement.
bool ResourcePage::command(const std::function<void(DocSlot&)>& write, const QString& failure) {
  // Runs the write and the commit in one Operation and shows the commit's messages. A StoreError
  // is reported with the failure text in front, and the list is read again so that the grid drops
  // the typed value. A refusal is no exception: the write notes it in a variable of the caller,
  // the commit still runs, and the result is true.
  DocSlot& d = doc();
  try {
    Operation op(d);
    write(d);
    Operation::Commit how;
    how.withSummary = true;
    const UpToDateResult result = op.commit(how);
    if (!result.messages.isEmpty()) QMessageBox::warning(this, caption(), result.messages.join(u'\n'));
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), failure + store::userMessage(e));
    listrcj(category_);
    return false;
  }
  return true;
}

// Sends an edited cell to savescdj for the market price or to setAttribute for the other columns,
// by the code in its row. An unchanged text is ignored except in the main-material column, which
// is written in any case.
void ResourcePage::summaryEdited(int row, int col, const QString& oldText) {
  const QString value = grid12_.text(row, col);
  if (value == oldText && col != kMain) return;
  const QString code = grid12_.text(row, kCode);
  const QString attribute = attributeOf(col);
  if (col != kMarketPrice && attribute.isEmpty()) return;
  // Filled inside the write but shown after command() has returned, so the message box does not
  // hold the Operation open. It stays empty after a StoreError, which command() has already
  // reported.
  QString refusal;
  command([&](DocSlot& d) {
    if (col == kMarketPrice) {
      const PriceResult r = savescdj(d, code, value, listedCodes());
      if (!r.ok) refusal = r.message;
      return;
    }
    if (!calc::setAttribute(d, code, attribute, value)) refusal = QStringLiteral("输入有误,请输入数字!");
    if (col == kSc) d.gxbz[4] = true;
  }, QStringLiteral("保存失败："));
  if (refusal.isEmpty()) return;
  QMessageBox::information(this, caption(), refusal);
  // Puts the old text back, as the refused one was not stored.
  grid12_.setText(row, col, oldText);
}

// Answers an empty string when no line is current or a header row is, which the callers take as no
// resource chosen.
QString ResourcePage::currentCode() const {
  const int row = grid12_.row();
  return row >= kHeaderRows && row < grid12_.rows() ? grid12_.text(row, kCode) : QString();
}

// Collects the codes of the lines now in the grid, so the result depends on the category last
// listed. The price functions receive it with each change.
ListedCodes ResourcePage::listedCodes() const {
  ListedCodes codes;
  for (int r = kHeaderRows; r < grid12_.rows(); ++r) {
    if (const QString code = grid12_.text(r, kCode); !code.isEmpty()) codes.insert(code);
  }
  return codes;
}

// The second button's caption doubles as the state: loadrcjfx() sets it to tell machine from
// material, and freightEdited() relies on it to choose the write. A caption changed elsewhere
// would send edits to the wrong table.
bool ResourcePage::showsMachine() const { return optrcj[1]->text() == kMachineCaption; }

// Rebuilds the lower panel for the current code. The grid is first reset to one read-only header
// row without a combo list, because its three layouts differ in columns and editing rights. Each
// branch then sets its header, reads its rows and opens the columns that may be edited.
void ResourcePage::loadrcjfx() {
  const QString code = currentCode();
  DocSlot& d = doc();
  GridModel::Batch batch(grid15_);
  grid15_.setEditable(false);
  grid15_.setRows(1);
  grid15_.clearTexts();
  grid15_.setColComboList(2, {});
  const auto header = [this](const char* const* captions, int count) {
    grid15_.setCols(count);
    for (int c = 0; c < count; ++c) {
      GridColumn column;
      column.width = c == 1 ? 140 : 80;
      column.align = c <= 2 ? GridAlign::Left : GridAlign::Right;
      // Columns start locked, so each layout has to open its own after calling header().
      column.editable = false;
      grid15_.setColumn(c, column);
      grid15_.setText(0, c, QString::fromUtf8(captions[c]));
    }
  };
  bool material = false;
  try {
    if (optrcj[0]->isChecked()) {
      header(kUserHeader, 9);
      if (!code.isEmpty() && d.gcdb.isOpen()) {
        const std::vector<ResourceUser> users = resourceUsers(d, d.dqsy, code);
        grid15_.setRows(1 + int(users.size()));
        for (size_t i = 0; i < users.size(); ++i) {
          const ResourceUser& u = users[i];
          const int r = 1 + int(i);
          grid15_.setRowData(r, u.id);
          grid15_.setRowTexts(r, {u.deh, u.mc, u.dw, number(u.gcl), number(u.dj), number(u.hj),
                                  u.used ? formatNumber(*u.used, QStringLiteral("0.000")) : QString()});
          // Without a standard quantity the last two columns stay empty.
          if (u.standard) {
            grid15_.setText(r, 7, formatNumber(*u.standard, QStringLiteral("0.000")));
            // A missing used quantity counts as 0: with a standard of 2.5 the difference is -2.500
            // and bold. Differences up to 0.001 either way are not marked.
            const double diff = u.used.value_or(0) - *u.standard;
            grid15_.setText(r, 8, formatNumber(diff, QStringLiteral("0.000")));
            grid15_.setCellBold(r, 8, std::abs(diff) > 0.001);
          }
        }
      }
    } else {
      const auto category = code.isEmpty() || !d.gcdb.isOpen()
                                ? QVariant()
                                : d.gcdb.scalar(QStringLiteral("SELECT cjlb FROM cjb WHERE cjid = ?"), {code});
      // Category 3 gets the machine layout. Every other value gets the material layout, which also
      // serves as the blank panel when no code is current.
      if (val(category) == 3) {
        optrcj[1]->setText(kMachineCaption);
        header(kUserHeader, 6);
        const std::vector<CompositionLine> parts = composition(d, code);
        grid15_.setRows(1 + int(parts.size()));
        grid15_.setEditable(true);
        // Only the quantity can be changed; freightEdited() finds the component by the code in
        // column 0.
        grid15_.setColEditable(3, true);
        for (size_t i = 0; i < parts.size(); ++i) {
          const CompositionLine& p = parts[i];
          const int r = 1 + int(i);
          grid15_.setRowTexts(r, {p.cjid, p.mc, p.dw, number(p.sl), number(p.scdj), formatNumber(p.amount, QStringLiteral("0.00"))});
          grid15_.setCellBackColor(r, 3, winColor(0xC8FFFF));
        }
      } else {
        material = true;
        optrcj[1]->setText(kMaterialCaption);
        header(kFreightHeader, 10);
        // Column 0 carries the id of the freight line, hidden from the user but read back by
        // freightEdited().
        grid15_.setColWidth(0, 0);
        grid15_.setColHidden(0, true);
        grid15_.setEditable(!code.isEmpty());
        for (int c = 1; c < 10; ++c) grid15_.setColEditable(c, true);
        grid15_.setColComboList(2, kTransport);
        const std::vector<FreightLine> lines = code.isEmpty() ? std::vector<FreightLine>{} : freightLines(d, code);
        // Keeps at least one blank line for a new entry: 3 stored lines give 22 rows with the
        // header, 25 give 27.
        grid15_.setRows(1 + std::max(kFreightRows, int(lines.size()) + 1));
        for (size_t i = 0; i < lines.size(); ++i) {
          const FreightLine& l = lines[i];
          QStringList texts{QString::number(l.id), l.dd, l.ysgj};
          for (const QVariant& v : l.numbers) texts << number(v);
          grid15_.setRowTexts(1 + int(i), texts);
        }
        const auto card = code.isEmpty() ? std::nullopt : materialCard(d, code);
        // Without a card the values are blanked, so those of the previous material do not remain.
        for (int r = 0; r < kMaterialFieldCount; ++r) grid5_.setText(r, 1, card ? cardText((*card)[size_t(r)]) : QString());
      }
    }
  } catch (const store::StoreError& e) {
    // Only logged, since the panel is refilled on every change of row and a message box would
    // interrupt moving through the list.
    qWarning("summary panel not filled: %s", qUtf8Printable(e.message()));
  }
  grid5_.setEditable(material && !code.isEmpty());
  mstj5_->setVisible(material);
}

// Makes the clicked row current first, because the panel loaded at the end follows the current row
// and not the argument. The callback lets startMaterialCalculation put its yes-or-no question to
// the user while the command is running.
void ResourcePage::startCalculation(int row) {
  grid12_.setCurrent(row, grid12_.col());
  const QString code = grid12_.text(row, kCode);
  if (code.isEmpty()) return;
  MaterialResult r;
  command([&](DocSlot& d) {
    // The card opens; the market price stays until a value of the card is typed.
    r = startMaterialCalculation(d, d.dqsy, code, [this] {
      return QMessageBox::question(this, caption(), QStringLiteral("当前材料是否要计算自采材料?"), QMessageBox::Yes | QMessageBox::No) ==
             QMessageBox::Yes;
    });
  }, QStringLiteral("材料单价计算失败："));
  afterCalculation(r);
  loadrcjfx();
}

// An empty message needs no action. Otherwise the panel is loaded again after the message, so that
// it shows the stored values in place of the typed text.
void ResourcePage::afterCalculation(const MaterialResult& r) {
  if (r.message.isEmpty()) return;
  QMessageBox::information(this, caption(), r.message);
  loadrcjfx();
}

// 删除 is offered while the current line is a material with a unit-price calculation.
void ResourcePage::offerDeletion() {
  MainWindowAccess* main = MainWindowAccess::main();
  const AppState& app = AppState::instance();
  // The tool belongs to the main window and is shared, so only the visible page of the active
  // document may switch it.
  if (!main || !isVisible() || app.dqgc != slot_) return;
  const QString code = currentCode();
  bool calculated = false;
  try {
    // The tests run from left to right, so the card is read only for a real code in an open
    // document.
    calculated = !code.isEmpty() && doc().gcdb.isOpen() && materialCard(doc(), code).has_value();
  } catch (const store::StoreError&) {
    // Nothing to offer when the card cannot be read.
  }
  main->enableTool(QStringLiteral("miEDelete"), calculated);
}

// Removes the current material's calculation through deleteCalculationStore and does nothing when
// that is not set. The card is looked up before the question, so a material without one is never
// asked about. An unreadable card, a No or a failed deletion each leave the page as it is.
void ResourcePage::deleteCalculation() {
  const int row = grid12_.row();
  const QString code = currentCode();
  DocSlot& d = doc();
  if (code.isEmpty() || !deleteCalculationStore) return;
  try {
    if (!materialCard(d, code)) return;
  } catch (const store::StoreError&) {
    return;
  }
  if (QMessageBox::question(this, caption(), materialCalculationQuestion(grid12_.text(row, kName)), QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes) {
    return;
  }
  if (!deleteCalculationStore(code)) return;
  // Clearing the row colour comes first; the market-price cell then gets its usual colour back, as
  // listrcj() would give it.
  grid12_.setRowBackColor(row, QColor());
  grid12_.setCellBackColor(row, kMarketPrice, winColor(d.shared().rowcolor[0]));
  offerDeletion();
  loadrcjfx();
}

// Only column 1 holds values. The row goes to jsclj as the number of the edited field, along with
// the typed text.
void ResourcePage::cardEdited(int row, int col, const QString& oldText) {
  const QString value = grid5_.text(row, col);
  if (value == oldText || col != 1) return;
  const QString code = currentCode();
  doc().gxbz[5] = true;
  MaterialResult r;
  command([&](DocSlot& d) { r = jsclj(d, d.dqsy, row, value, code, {}, listedCodes()); }, QStringLiteral("材料单价计算失败："));
  afterCalculation(r);
}

// Serves both editable layouts of the lower grid. In a machine's composition the edit is a
// component's quantity; otherwise it changes, adds or deletes a freight line of the material.
void ResourcePage::freightEdited(int row, int col, const QString& oldText) {
  const QString value = grid15_.text(row, col);
  if (value == oldText) return;
  const QString code = currentCode();
  if (showsMachine()) {
    // Starts as true so that a StoreError, already reported by command(), does not bring up the
    // message about numbers as well.
    bool stored = true;
    command([&](DocSlot& d) { stored = setComponentQuantity(d, code, grid15_.text(row, 0), value); }, QStringLiteral("运费计算失败："));
    if (!stored) {
      QMessageBox::information(this, caption(), QStringLiteral("输入有误,请输入数字!"));
      grid15_.setText(row, col, oldText);
    }
    return;
  }
  // A blank line has no id text, which converts to 0; storeFreight receives that 0 for a line not
  // stored yet.
  qint64 id = grid15_.text(row, 0).toLongLong();
  // The question is asked before the command starts, and only for 空 on a stored line. Without a
  // Yes the edit takes the normal path through storeFreight.
  const bool deleting = col == 2 && value == QLatin1String("空") && id != 0 &&
                        QMessageBox::question(this, caption(), QStringLiteral("是否删除当前运费计算行?"), QMessageBox::Yes | QMessageBox::No) ==
                            QMessageBox::Yes;
  MaterialResult r;
  command([&](DocSlot& d) {
    r = deleting ? deleteFreight(d, d.dqsy, code, id, listedCodes()) : storeFreight(d, d.dqsy, code, id, col, value, listedCodes());
  },
          QStringLiteral("运费计算失败："));
  afterCalculation(r);
}

// Applies the dialog's factor through savexs. In mode 1 a selection of several rows limits the
// change to their codes, while a single row leads to the question whether all resources are meant,
// and codes then stays empty. Mode 0 collects no codes and asks nothing.
void ResourcePage::adjustByFactor() {
  Frmxs dialog(window());
  if (dialog.exec() != QDialog::Accepted) return;
  QStringList codes;
  const GridRange selection = grid12_.selectedRange();
  if (dialog.mode() == 1) {
    if (selection.row1 == selection.row2) {
      if (QMessageBox::question(this, caption(), QStringLiteral("是否对所有工料机的市场价格进行调整？"), QMessageBox::Yes | QMessageBox::No) !=
          QMessageBox::Yes) {
        return;
      }
    } else {
      // Both ends are clamped, so a selection that reaches into the header or past the last row
      // yields only codes of real lines.
      for (int r = std::max(selection.row1, kHeaderRows); r <= selection.row2 && r < grid12_.rows(); ++r) {
        if (!grid12_.text(r, kCode).isEmpty()) codes << grid12_.text(r, kCode);
      }
    }
  }
  QString refusal;
  command([&](DocSlot& d) {
    const PriceResult r = savexs(d, dialog.mode(), dialog.factor(), dialog.category(), codes);
    if (!r.ok) refusal = r.message;
  }, QStringLiteral("市场价系数调整失败："));
  if (!refusal.isEmpty()) QMessageBox::information(this, caption(), refusal);
}

}  // namespace ostrel::calc
