/*
 * Runs the progress window: a tree of periods on the left and tabs for the period's figures, the
 * quantity grid and the chart. file_ is the open progress file and period_ the chosen period, 0
 * standing for the root of the tree. Choosing a tree item sets period_ and calls showPeriod, which
 * fills the fields and limits the grid to that period's column. Edits are written to the file
 * first and then read back for display. periodIds_ ties grid columns to periods, so loadtjb has to
 * run before showPeriod can hide the right ones.
 */
#include "progress/ui/progresswindow.h"

#include "base/compute.h"
#include "base/keys.h"
#include "base/programfolder.h"
#include "base/ui/filedialog.h"
#include "base/wincolor.h"
#include "document/gridnumber.h"
#include "document/ui/passwordprompt.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "progress/chartseries.h"
#include "progress/division.h"
#include "progress/periodcost.h"
#include "progress/periodquantities.h"
#include "progress/ui/periodadjustdialog.h"
#include "progress/ui/perioddivisiondialog.h"
#include "progress/ui/progresschart.h"
#include "sheet/grids/rowdisplay.h"
#include "shell/appstate.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>

namespace ostrel::progress {

namespace {

constexpr int kIdRole = Qt::UserRole + 1;
// The period at position k of periodIds_ stands in column 6 + k; the code converts in both
// directions with this constant.
constexpr int kFirstPeriodCol = 6;  // grid columns: 1 编码, 2 类别, 3 名称, 4 单位, 5 工程量, then the periods
constexpr int kNoteField = 12;
constexpr int kFileField = 11;

// In the order of the Text1 fields; fieldColumn uses the same indexes, so the two lists must be
// changed together.
const char* const kLabels[Frmjdgl::kFieldCount] = {"进度名称:", "工程总造价:", "计划造价:", "工期造价:", "完成比例(%):",
                                                   "已收款:",   "应收款:",     "开始日期:", "完成日期:", "计划成本:",
                                                   "实际成本:", "文件名称:",   "进度说明:"};

// Row colour kind by the row's kind text: totals 0, chapters 1, items (清单 or 分项) 2; -1 for the
// other rows, which keep the grid's colour.
int colourOf(const QString& lb) {
  if (lb == QStringLiteral("工程") || lb == QStringLiteral("合计")) return 0;
  if (lb == QStringLiteral("分部")) return 1;
  if (lb == QStringLiteral("清单") || lb == QStringLiteral("分项")) return 2;
  return -1;
}

// No quantity shows as a blank cell, which keeps it apart from an entered 0.
QString quantityText(std::optional<double> v) { return v ? numberText(*v) : QString(); }

}  // namespace

QString Frmjdgl::fieldColumn(int index) {
  // Fields 8 and 11 have no column of gcxx: showPeriod skips them, and fieldEdited handles the
  // file name before it looks for a column.
  static const char* const columns[kFieldCount] = {"mc", "zj", "jd", "gq", "bf", "fk", "sk", "kgrq", "", "jhcb", "sjcb", "", "note"};
  return index >= 0 && index < kFieldCount ? QString::fromLatin1(columns[index]) : QString();
}

Frmjdgl::Frmjdgl(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Frmjdgl"));
  setWindowTitle(QStringLiteral("项目进度管理"));
  // Every file choice of the window goes through this member, so it can be replaced from outside.
  // An empty answer means that the user cancelled.
  chooseFile = [](bool open, const QString& name, const QString& title, const QString& filter, const QString& ext1,
                  const QString& ext2) {
    return xzwj(name, open ? QStringLiteral("1") : QStringLiteral("0"),
                         ProgramFolder::path(QStringLiteral("我的工程文件")), title, filter, ext1, ext2);
  };

  Tree1 = new QTreeWidget(this);
  Tree1->setObjectName(QStringLiteral("Tree1"));
  Tree1->setHeaderHidden(true);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  const char* const captions[8] = {"工期计算", "工期划分", "工期修改", "...", "新建进度管理(&N)", "打开进度管理(&O)", "工期调整", "导出图表"};
  for (int i = 0; i < 8; ++i) {
    Command1[size_t(i)] = new QPushButton(QString::fromUtf8(captions[i]), this);
    Command1[size_t(i)]->setObjectName(QStringLiteral("Command1_%1").arg(i));
  }
  Command1[3]->setToolTip(QStringLiteral("选择工程模板文件"));
  Command1[3]->setFixedWidth(28);
  // The buttons must exist by now, because the info tab places Command1[3] in its own layout.
  buildInfoTab();
  buildGridTab();
  buildChartTab();
  SSTab1->setEnabled(false);

  // Until a file is open only creating and opening are offered; button 3 is out of reach too,
  // since it sits inside the disabled tabs.
  for (int i : {0, 1, 2, 6, 7}) Command1[size_t(i)]->setEnabled(false);

  auto* splitter = new QSplitter(this);
  splitter->addWidget(Tree1);
  splitter->addWidget(SSTab1);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({180, 700});
  auto* buttons = new QHBoxLayout;
  // The display order differs from the indexes. Button 3 is missing here because it stands beside
  // the file name.
  for (int i : {4, 5, 1, 7, 6, 0, 2}) buttons->addWidget(Command1[size_t(i)]);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);

  connect(Command1[0], &QPushButton::clicked, this, [this] { jsgq(0); });
  connect(Command1[1], &QPushButton::clicked, this, &Frmjdgl::newjd);
  connect(Command1[2], &QPushButton::clicked, this, [this] { jsgq(1); });
  connect(Command1[3], &QPushButton::clicked, this, &Frmjdgl::chooseProject);
  connect(Command1[4], &QPushButton::clicked, this, &Frmjdgl::newjdgl);
  connect(Command1[5], &QPushButton::clicked, this, &Frmjdgl::openjd);
  connect(Command1[6], &QPushButton::clicked, this, &Frmjdgl::tzjd);
  connect(Command1[7], &QPushButton::clicked, this, &Frmjdgl::exportChart);
  // The root item carries 0 and a missing item counts as 0, so both show the project as a whole.
  connect(Tree1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    period_ = item ? item->data(0, kIdRole).toInt() : 0;
    showPeriod();
  });
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
    // Tab 2 is the chart page because buildChartTab runs third; another build order needs another
    // number here.
    if (tab == 2) loadjdtb();
  });
  resize(960, 600);
}

Frmjdgl::~Frmjdgl() = default;

void Frmjdgl::buildInfoTab() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  for (int i = 0; i < kFieldCount; ++i) {
    QWidget* field = nullptr;
    if (i == kNoteField) {
      auto* note = new QPlainTextEdit(page);
      // A plain text edit has no editingFinished signal, so the loss of focus is caught in
      // eventFilter instead.
      note->installEventFilter(this);
      field = note;
    } else {
      auto* edit = new QLineEdit(page);
      connect(edit, &QLineEdit::editingFinished, this, [this, i] { fieldEdited(i); });
      field = edit;
    }
    field->setObjectName(QStringLiteral("Text1_%1").arg(i));
    Text1[size_t(i)] = field;
    // Figures the program sets have the shaded look; 工程总造价, 应收款 and 完成日期 are not typed.
    if (i == 0 || i == 1 || i == 3 || i == 6 || i == 8 || i == 10)
      field->setStyleSheet(QStringLiteral("background-color: #F0F0F0;"));
    // Fields 0, 3 and 10 are shaded as well but can still be typed in.
    if (i == 1 || i == 6 || i == 8) static_cast<QLineEdit*>(field)->setReadOnly(true);
  }
  const auto place = [&](int index, int row, int col) {
    grid->addWidget(new QLabel(QString::fromUtf8(kLabels[index]), page), row, col);
    grid->addWidget(Text1[size_t(index)], row, col + 1);
  };
  // Six fields go down the left side and five down the right: field 8 lands in row 2, with its
  // label in column 2 and its input in column 3.
  for (int i = 0; i <= 10; ++i) place(i, i % 6, i < 6 ? 0 : 2);
  // The file name with its "..." button on the last row, the note below.
  grid->addWidget(new QLabel(QString::fromUtf8(kLabels[kFileField]), page), 6, 0);
  grid->addWidget(Text1[kFileField], 6, 1, 1, 3);
  grid->addWidget(Command1[3], 6, 4, Qt::AlignLeft);
  grid->addWidget(new QLabel(QString::fromUtf8(kLabels[kNoteField]), page), 7, 0, Qt::AlignTop);
  grid->addWidget(Text1[kNoteField], 7, 1, 1, 4);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(7, 1);
  SSTab1->addTab(page, QStringLiteral("进度信息"));
}

void Frmjdgl::buildGridTab() {
  auto* page = new QWidget;
  vs1 = new GridModel(this);
  vs1->setObjectName(QStringLiteral("vs1"));
  VS1 = new GridView(page);
  VS1->setObjectName(QStringLiteral("VS1"));
  VS1->setModel(vs1);
  VS1->setOutlineBar(true);
  Option2[0] = new QRadioButton(QStringLiteral("按章节调整"), page);
  Option2[1] = new QRadioButton(QStringLiteral("按所有子目调整"), page);
  Option2[0]->setObjectName(QStringLiteral("Option2_0"));
  Option2[1]->setObjectName(QStringLiteral("Option2_1"));
  // Checked before the signals are connected, so building the tab does not trigger a load.
  Option2[0]->setChecked(true);
  for (QRadioButton* b : Option2) connect(b, &QRadioButton::toggled, this, [this](bool on) {
      // A switch toggles both buttons, one off and one on; reacting to the one turned on loads the
      // grid once.
      if (on) loadtjb();
    });
  connect(VS1, &GridView::cellEdited, this, [this](int row, int col, const QString&) { quantityEdited(row, col); });
  auto* options = new QHBoxLayout;
  options->addWidget(Option2[0]);
  options->addWidget(Option2[1]);
  options->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(VS1, 1);
  layout->addLayout(options);
  SSTab1->addTab(page, QStringLiteral("进度设置"));
}

void Frmjdgl::buildChartTab() {
  auto* page = new QWidget;
  MSChart1 = new ProgressChart(page);
  Option1[0] = new QRadioButton(QStringLiteral("按进度分析"), page);
  Option1[1] = new QRadioButton(QStringLiteral("按成本分析"), page);
  Option1[0]->setObjectName(QStringLiteral("Option1_0"));
  Option1[1]->setObjectName(QStringLiteral("Option1_1"));
  Option1[0]->setChecked(true);
  for (QRadioButton* b : Option1) connect(b, &QRadioButton::toggled, this, [this](bool on) {
      if (on) loadjdtb();
    });
  Combo1 = new QComboBox(page);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->addItems(chartKinds());
  Combo1->setCurrentText(QStringLiteral("3-2D线形图"));
  connect(Combo1, &QComboBox::currentTextChanged, this, [this] { loadjdtb(); });
  auto* options = new QHBoxLayout;
  options->addWidget(Option1[0]);
  options->addWidget(Option1[1]);
  options->addStretch();
  options->addWidget(Combo1);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(MSChart1, 1);
  layout->addLayout(options);
  SSTab1->addTab(page, QStringLiteral("进度分析"));
}

bool Frmjdgl::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on afterwards, so the note still handles its own loss of focus.
  if (watched == Text1[kNoteField] && event->type() == QEvent::FocusOut) fieldEdited(kNoteField);
  return QWidget::eventFilter(watched, event);
}

void Frmjdgl::closeEvent(QCloseEvent* event) {
  // Dropping the focus makes a half-finished edit store itself. This has to come before the file
  // is closed, because fieldEdited ignores edits without an open file.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
  file_.close();
  // Reset before the tree is cleared: with 0 showPeriod asks the file for no period, and the file
  // is closed by now.
  period_ = 0;
  Tree1->clear();
  // With the file closed these two empty the grid and draw a chart without periods.
  loadtjb();
  loadjdtb();
  for (int i = 0; i < kFieldCount; ++i) setFieldText(i, {});
  SSTab1->setEnabled(false);
  for (int i : {0, 1, 2, 6, 7}) Command1[size_t(i)]->setEnabled(false);
  QWidget::closeEvent(event);
}

void Frmjdgl::fail(const QString& text) { QMessageBox::warning(this, windowTitle(), text); }

QString Frmjdgl::fieldText(int index) const {
  if (auto* note = qobject_cast<QPlainTextEdit*>(Text1[size_t(index)])) return note->toPlainText();
  return static_cast<QLineEdit*>(Text1[size_t(index)])->text();
}

void Frmjdgl::setFieldText(int index, const QString& text) {
  if (auto* note = qobject_cast<QPlainTextEdit*>(Text1[size_t(index)]))
    note->setPlainText(text);
  else
    static_cast<QLineEdit*>(Text1[size_t(index)])->setText(text);
}

// ---- Files ----------------------------------------------------------------------------------

void Frmjdgl::newjdgl() {
  // The template is checked before the project is asked for, so the user does not choose a file in
  // vain.
  const QString tpl = ProgramFolder::path(QStringLiteral("进度管理.qzjd"));
  if (!fileexist(tpl)) {
    QMessageBox::warning(this, windowTitle(), QStringLiteral("没有发现工程进度管理模板！"));
    return;
  }
  const QString project = chooseFile(true, {}, QStringLiteral("打开工程文件"), QStringLiteral("造价文件|*.qzgl|"),
                                     QStringLiteral("qzgl"), QStringLiteral("qzgl"));
  if (project.isEmpty()) return;
  const QString target = ProgressFile::pathFor(project, ProgramFolder::path(QStringLiteral("我的工程文件")));
  try {
    const auto made = ProgressFile::create(tpl, target, Keys::current().progress);
    // An existing progress file is not overwritten. It can be opened instead, and then its stored
    // project path stays as it is.
    if (made == ProgressFile::Creation::Exists) {
      const auto answer = QMessageBox::question(
          this, windowTitle(),
          QStringLiteral("进度文件[%1]已存在,不能新建。是否打开它？").arg(QDir::toNativeSeparators(target)),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
      if (answer == QMessageBox::Yes) openFile(target);
      return;
    }
    // Covers a template that disappeared while the project was being chosen.
    if (made == ProgressFile::Creation::NoTemplate) {
      QMessageBox::warning(this, windowTitle(), QStringLiteral("没有发现工程进度管理模板！"));
      return;
    }
    // create leaves no file open, so the new one is opened here. The project path can be stored
    // only after that, since setProjectPath writes into file_.
    if (!openFile(target)) return;
    file_.setProjectPath(project);
    setFieldText(kFileField, project);
  } catch (const store::StoreError& e) {
    fail(store::userMessage(e));
    return;
  }
  Command1[1]->setEnabled(true);
  // The division is offered right away; cancelling it leaves an undivided file and button 1
  // enabled for later.
  newjd();
}

void Frmjdgl::openjd() {
  const QString path = chooseFile(true, {}, QStringLiteral("打开进度文件"), QStringLiteral("进度文件|*.qzjd|"),
                                  QStringLiteral("qzjd"), QStringLiteral("qzjd"));
  if (!path.isEmpty()) openFile(path);
}

bool Frmjdgl::openFile(const QString& path) {
  // Opened into a local object first, so a failure leaves the current file and its display as they
  // were.
  ProgressFile opened;
  try {
    opened = ProgressFile::open(path, Keys::current().progress);
  } catch (const store::StoreError& e) {
    fail(QStringLiteral("不能打开进度文件：") + store::userMessage(e));
    return false;
  }
  file_.close();
  file_ = std::move(opened);
  // The old number may belong to another period in the new file, and loadtjb already calls
  // showPeriod.
  period_ = 0;
  setFieldText(kFileField, file_.projectPath());
  // A file can be divided from here only while it has no periods.
  Command1[1]->setEnabled(!file_.isDivided());
  // The grid comes first because it fills periodIds_, which showPeriod uses when the tree is
  // loaded.
  loadtjb();
  loadjdtree();
  return true;
}

bool Frmjdgl::projectUnlocked() {
  const QString project = file_.projectPath();
  // The path is remembered once the prompt succeeds, so the same project is asked for once per
  // window. A failed prompt is not remembered and comes again at the next attempt.
  if (unlocked_.contains(project)) return true;
  if (!askFilePassword(this, project)) return false;
  unlocked_ << project;
  return true;
}

void Frmjdgl::chooseProject() {
  const QString project = chooseFile(true, {}, QStringLiteral("打开工程文件"), QStringLiteral("造价文件|*.qzgl|"),
                                     QStringLiteral("qzgl"), QStringLiteral("qzgl"));
  if (project.isEmpty()) return;
  setFieldText(kFileField, project);
  // Setting the text in code does not emit editingFinished, so the edit is reported by hand and
  // the path gets stored.
  fieldEdited(kFileField);
}

// ---- Periods -------------------------------------------------------------------------------

void Frmjdgl::newjd() {
  if (!file_.isOpen()) return;
  Frmnewjd dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Asked after the dialog and before the wait cursor, so the prompt appears with a normal cursor
  // and a cancelled dialog needs no password.
  if (!projectUnlocked()) return;
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    divide(file_, Keys::current().project, dialog.start(), dialog.count(), dialog.unit(), QDate::currentDate().year());
    QApplication::restoreOverrideCursor();
  } catch (const store::StoreError& e) {
    // Override cursors stack in Qt, so each way out has to take back the one set above; here it
    // happens before the message is shown.
    QApplication::restoreOverrideCursor();
    fail(store::userMessage(e));
    return;
  }
  Command1[1]->setEnabled(false);
  loadtjb();
  loadjdtree();
}

void Frmjdgl::loadjdtree() {
  // Silences the tree for the whole function. Clearing it and choosing the root would otherwise
  // run the selection handler, so period_ and showPeriod are dealt with by hand below.
  const QSignalBlocker block(Tree1);
  Tree1->clear();
  auto* root = new QTreeWidgetItem(Tree1, {getfname(file_.path())});
  root->setData(0, kIdRole, 0);
  for (const Period& p : file_.periods()) {
    auto* item = new QTreeWidgetItem(root, {p.mc});
    // The number travels with the item, so a renamed period is still found.
    item->setData(0, kIdRole, p.syid);
  }
  root->setExpanded(true);
  SSTab1->setEnabled(true);
  Command1[7]->setEnabled(true);
  Tree1->setCurrentItem(root);
  period_ = 0;
  showPeriod();
  loadjdtb();
}

// Works through the tree, whose selection handler sets period_ and refreshes the window. An
// unknown number leaves the selection as it is.
void Frmjdgl::selectPeriod(int syid) {
  QTreeWidgetItem* root = Tree1->topLevelItem(0);
  if (!root) return;
  if (syid == 0) {
    Tree1->setCurrentItem(root);
    return;
  }
  for (int i = 0; i < root->childCount(); ++i)
    if (root->child(i)->data(0, kIdRole).toInt() == syid) Tree1->setCurrentItem(root->child(i));
}

void Frmjdgl::showPeriod() {
  // While this is set fieldEdited returns at once, so values being displayed are not written back
  // as edits.
  filling_ = true;
  const std::optional<Period> p = period_ ? file_.period(period_) : std::nullopt;
  for (int i = 0; i < kFieldCount; ++i) {
    const QString column = fieldColumn(i);
    if (!column.isEmpty()) setFieldText(i, p ? p->text(column) : QString());
  }
  filling_ = false;
  const bool onPeriod = p.has_value();
  for (int i : {0, 2, 6}) Command1[size_t(i)]->setEnabled(onPeriod);
  // With the periods 1, 2 and 3 and period 2 chosen, columns 6 and 8 are hidden and 7 stays.
  // Without a period all three are visible, but the grid is read only.
  for (size_t k = 0; k < periodIds_.size(); ++k)
    vs1->setColHidden(kFirstPeriodCol + int(k), onPeriod && periodIds_[k] != period_);
  vs1->setEditable(onPeriod);
}

void Frmjdgl::fieldEdited(int index) {
  if (filling_ || !file_.isOpen()) return;
  try {
    // The project path belongs to the file, not to a period, so it is stored even when the root is
    // selected.
    if (index == kFileField) {
      file_.setProjectPath(fieldText(index));
      return;
    }
    const QString column = fieldColumn(index);
    if (column.isEmpty() || period_ == 0) return;
    const std::optional<Period> before = file_.period(period_);
    // Compares the texts as displayed, so merely leaving a field stores nothing. A figure kept
    // with more decimals than are shown is thus not replaced by its rounded form.
    if (before && before->text(column) == fieldText(index)) return;
    file_.setField(period_, column, fieldText(index));
    if (column == QLatin1String("mc")) {
      if (QTreeWidgetItem* item = Tree1->currentItem()) item->setText(0, fieldText(index));
      // The tree item and the grid heading are changed in place, which avoids a reload that would
      // rebuild the rows.
      if (const int col = periodColumn(period_); col > 0) vs1->setText(0, col, fieldText(index));
    }
  } catch (const store::StoreError& e) {
    fail(store::userMessage(e));
  }
  // The derived figures (完成比例, 应收款) and a refused text show the stored values.
  if (index != kNoteField) showPeriod();
  // Reached after a storage error too, so the chart follows what the file holds.
  loadjdtb();
}

// ---- Quantity grid ---------------------------------------------------------------------------

int Frmjdgl::periodColumn(int syid) const {
  // A period number need not match its position, hence the search; -1 means that the grid has no
  // column for it.
  for (size_t k = 0; k < periodIds_.size(); ++k)
    if (periodIds_[k] == syid) return kFirstPeriodCol + int(k);
  return -1;
}

// Rebuilds the grid from the file: columns from the periods, rows from the estimate, and
// quantities fetched as one table per period instead of one query per cell.
void Frmjdgl::loadtjb() {
  GridModel::Batch batch(*vs1);
  vs1->clear();
  periodIds_.clear();
  // Leaves an empty grid and an empty periodIds_ when no file is open.
  if (!file_.isOpen()) return;
  const std::vector<Period> periods = file_.periods();
  for (const Period& p : periods) periodIds_.push_back(p.syid);
  const std::vector<ProgressRow> rows = progressRows(file_, Option2[0]->isChecked());
  std::vector<QHash<qint64, double>> amounts;
  for (const Period& p : periods) amounts.push_back(quantities(file_, p.syid));
  QHash<int, QString> units;
  for (const store::Row& r : file_.db().query(QStringLiteral("select id, mc from xmb"))) units.insert(r[0].toInt(), r[1].toString());

  const int cols = kFirstPeriodCol + int(periods.size());
  vs1->setCols(cols);
  vs1->setFixedRows(1);
  vs1->setFixedCols(1);
  QStringList headings{QString(), QStringLiteral("编码"), QStringLiteral("类别"), QStringLiteral("名称"), QStringLiteral("单位"),
                       QStringLiteral("工程量")};
  for (const Period& p : periods) headings << p.mc;
  vs1->setRowTexts(0, headings);
  const int widths[kFirstPeriodCol] = {200, 1200, 600, 3500, 800, 800};
  for (int c = 0; c < cols; ++c) {
    vs1->setColWidth(c, gridPixelsFromTwips(c < kFirstPeriodCol ? widths[c] : 800));
    // Typing is limited to the period columns; the first six come from the estimate rows.
    vs1->setColEditable(c, c >= kFirstPeriodCol);
  }
  vs1->setColAlign(1, GridAlign::Left);
  vs1->setColAlign(2, GridAlign::Center);
  vs1->setColAlign(3, GridAlign::Left);
  vs1->setColAlign(4, GridAlign::Center);
  for (int c = 5; c < cols; ++c) vs1->setColAlign(c, GridAlign::Right);
  vs1->setOutlineCol(1);

  const RowColours& colours = AppState::instance().rowcolor;
  const auto heading = [&](const QString& kind, const QString& name, int level) {
    const int row = vs1->addRow({QString(), QString(), kind, name});
    // The value 0 marks a row without an estimate id. quantityEdited and tzjd both pass such rows
    // over.
    vs1->setRowData(row, 0);
    sheet::setlevel(*vs1, row, level);
    sheet::setcolor(*vs1, row, 1, cols - 1, 0, colours);
  };
  // Rows hang by their depth as on the estimate sheet, below a heading row for each unit project
  // (when there are several) and for the self-procured material sheet.
  const int unitLevel = units.size() > 1 ? 1 : 0;
  // Starting at -1 makes the first row count as a new unit. One heading per unit relies on the
  // rows arriving unit by unit, as progressRows delivers them.
  int lastUnit = -1, lastSheet = -1;
  for (const ProgressRow& r : rows) {
    if (r.sy != lastUnit && unitLevel > 0) heading(QStringLiteral("工程"), units.value(r.sy), 0);
    // The unit is tested as well as the sheet: when one unit ends with material rows and the next
    // begins with them, the sheet number does not change but a new heading is still due.
    if (r.bg == kMaterialSheetGrid && (r.sy != lastUnit || lastSheet != kMaterialSheetGrid)) heading(QString(), QStringLiteral("自采材料"), unitLevel);
    lastUnit = r.sy;
    lastSheet = r.bg;
    QStringList texts{QString(), r.deh, r.lb, r.mc, r.dw, r.gcl ? numberText(*r.gcl) : QString()};
    // A row without an entry in a period gets a blank text, so it stays distinct from a stored 0.
    for (const auto& a : amounts) texts << (a.contains(r.id) ? numberText(a.value(r.id)) : QString());
    const int row = vs1->addRow(texts);
    vs1->setRowData(row, r.id);
    // With several units a material row of depth 2 gets level 1 + 1 + 1 = 3. In a single-unit
    // project an ordinary row of depth 1 gets 0, and so does one of depth 0, because the maximum
    // stops at 0.
    sheet::setlevel(*vs1, row, unitLevel + (r.bg == kMaterialSheetGrid ? 1 : 0) + std::max(r.lbid - 1, 0));
    if (const int colour = colourOf(r.lb); colour >= 0) sheet::setcolor(*vs1, row, 1, cols - 1, colour, colours);
  }
  if (vs1->rows() >= 3) {
    vs1->setBackColor({1, 1, vs1->rows() - 1, 1}, winColor(0xC8FFFF));
    vs1->setBackColor({1, 5, vs1->rows() - 1, 5}, winColor(0xFFFFE1));
  }
  // The columns are new, so the hiding for the chosen period has to be applied again.
  showPeriod();
}

// Stores a typed cell under the row's id and the column's period: column 8 gives k = 2, the third
// period. Heading rows and columns outside the periods are ignored.
void Frmjdgl::quantityEdited(int row, int col) {
  const qint64 id = vs1->rowData(row).toLongLong();
  const int k = col - kFirstPeriodCol;
  if (id == 0 || k < 0 || k >= int(periodIds_.size())) return;
  const QString text = vs1->text(row, col).trimmed();
  std::optional<double> value;
  // A blank cell leaves the value empty, which removes the stored quantity, while a typed 0 is
  // stored as 0.
  if (!text.isEmpty()) {
    if (!isNumeric(text)) {
      // A text that is no number is replaced by the stored quantity, and nothing is written.
      vs1->setText(row, col, quantityText(quantity(file_, periodIds_[size_t(k)], id)));
      return;
    }
    value = val(text);
  }
  try {
    // On a chapter row the typed value is a ratio that can change many rows, so the answered ids
    // decide which ones are read again.
    refreshQuantities(enterQuantity(file_, periodIds_[size_t(k)], id, value));
  } catch (const store::StoreError& e) {
    fail(store::userMessage(e));
    // Loading everything again drops the typed text that could not be stored.
    loadtjb();
  }
}

void Frmjdgl::refreshQuantities(const std::vector<qint64>& ids) {
  // Ids without a row in the grid are harmless: when chapters alone are listed, a ratio also
  // changes rows that are not displayed. The set makes the test per row quick and removes
  // duplicates.
  const std::set<qint64> changed(ids.begin(), ids.end());
  for (int row = 1; row < vs1->rows(); ++row) {
    const qint64 id = vs1->rowData(row).toLongLong();
    if (!changed.count(id)) continue;
    for (size_t k = 0; k < periodIds_.size(); ++k)
      vs1->setText(row, kFirstPeriodCol + int(k), quantityText(quantity(file_, periodIds_[k], id)));
  }
}

void Frmjdgl::tzjd() {
  if (period_ == 0) return;
  Frmjdtz dialog(this);
  if (dialog.exec() != QDialog::Accepted || !dialog.coefficient()) return;
  std::vector<qint64> ids;
  int first = 1, last = vs1->rows() - 1;
  if (dialog.selectedOnly()) {
    // The selection may run upwards: row 7 with rowSel 4 gives 4 to 7. A negative rowSel counts as
    // the single row, so row 5 gives 5 to 5.
    first = std::min(vs1->row(), vs1->rowSel() < 0 ? vs1->row() : vs1->rowSel());
    last = std::max(vs1->row(), vs1->rowSel());
  }
  // Starts at 1 at the lowest to keep the column headings out, and an id of 0 drops the inserted
  // heading rows.
  for (int row = std::max(first, 1); row <= last; ++row)
    if (const qint64 id = vs1->rowData(row).toLongLong()) ids.push_back(id);
  try {
    // The ids come from the rows in the grid, and Option2[0] decides both which rows those are and
    // whether whole chapters are adjusted.
    refreshQuantities(adjustQuantities(file_, period_, ids, *dialog.coefficient(), Option2[0]->isChecked()));
  } catch (const store::StoreError& e) {
    fail(store::userMessage(e));
  }
}

// ---- Period cost and chart -------------------------------------------------------------------

void Frmjdgl::jsgq(int mode) {
  // Mode 0 computes the period and stores the result; mode 1 asks for a file name, passes it to
  // periodCost and then offers that file for opening. Without a chosen period neither does
  // anything.
  const std::optional<Period> p = period_ ? file_.period(period_) : std::nullopt;
  if (!p) return;
  if (!fileexist(file_.projectPath())) {
    QMessageBox::information(this, windowTitle(), QStringLiteral("工程文件不存在,请重新选择文件!"));
    return;
  }
  QString keepAs;
  // The name is asked before the password and the calculation, so cancelling costs no work. A
  // period named 16年3月 is offered as 16年3月.qzgl.
  if (mode == 1) {
    keepAs = chooseFile(false, p->mc + QStringLiteral(".qzgl"), QStringLiteral("保存工期工程文件"),
                        QStringLiteral("造价文件|*.qzgl|"), QStringLiteral("qzgl"), QStringLiteral("qzgl"));
    if (keepAs.isEmpty()) return;
  }
  if (!projectUnlocked()) return;
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (mode == 0)
      computeAndStore(file_, period_, Keys::current().project, &AppState::instance());
    else
      periodCost(file_, period_, Keys::current().project, &AppState::instance(), keepAs);
    QApplication::restoreOverrideCursor();
  } catch (const std::exception& e) {
    // This handler takes every standard exception, not just storage errors, so the wait cursor is
    // also removed when the calculation itself fails.
    QApplication::restoreOverrideCursor();
    fail(QStringLiteral("工期计算失败：") + store::userMessage(e));
    return;
  }
  if (mode == 0) {
    // The stored figures are read back into the fields and the chart; mode 1 leaves both as they
    // are.
    showPeriod();
    loadjdtb();
  } else if (openProject) {
    // The callback is optional: when none is set, the file name is simply not passed on.
    openProject(keepAs);
  }
}

void Frmjdgl::loadjdtb() {
  const ChartBasis basis = Option1[1]->isChecked() ? ChartBasis::Cost : ChartBasis::Progress;
  // A closed file is drawn as an empty list of periods, which is how closing the window clears the
  // chart.
  MSChart1->draw(chartData(file_.isOpen() ? file_.periods() : std::vector<Period>{}, basis), Combo1->currentText());
}

void Frmjdgl::exportChart() {
  const QString path = chooseFile(false, QStringLiteral("进度图表.png"), QStringLiteral("导出图表"),
                                  QStringLiteral("PNG图片|*.png|PDF文件|*.pdf|"), QStringLiteral("png"), QStringLiteral("pdf"));
  if (path.isEmpty()) return;
  // Drawn again first, so the picture shows the current periods even if the chart tab was not
  // opened. The ending of the path then decides between PDF and PNG.
  loadjdtb();
  if (!MSChart1->save(path)) fail(QStringLiteral("不能保存图表：") + QDir::toNativeSeparators(path));
}

}  // namespace ostrel::progress
