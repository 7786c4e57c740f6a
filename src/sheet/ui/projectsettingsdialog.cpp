/*
 * Shows one document slot's settings in a tabbed dialog and hands the user's changes over as one
 * set. The constructor builds the controls first, then loads them from the slot, its open database
 * and the application-wide row colours; handlers keep dependent controls in step and mark which
 * groups were touched. save() gathers these into a SettingsChange, applies it inside one operation
 * and then runs the follow-up work and callbacks. Row colours travel separately, because they
 * belong to the application and not to the document.
 */
#include "sheet/ui/projectsettingsdialog.h"

#include "calc/operation.h"
#include "report/shownreport.h"
#include "shell/appstate.h"
#include "base/programfolder.h"
#include "base/wincolor.h"
#include "document/projectfile.h"
#include "document/projectoption.h"
#include "store/database.h"
#include "store/fileerrors.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ostrel::sheet {

namespace {

// A null tooltip means the switch gets no tool tip. The position of an entry in the table is its
// switch number: the same index selects the check box and the stored value in xtcs, so entries
// can't be reordered alone.
struct SwitchText {
  const char* caption;
  const char* tooltip;
};

// Captions and tool tips of the thirty switches (switch 21 shows the caption of its state).
const SwitchText kSwitches[30] = {
    {"表格边框加粗", nullptr},
    {"自动追加空行", nullptr},
    {"手动选择主材(在工料机分析中主要材料中选择)", nullptr},
    {"增加定额不显示换算窗口", "输入定额时不显示换算窗口"},
    {"不自动修改子项子目工程量", "定额主材的损耗率计入到工程量中"},
    {"工料机序号格式按1.1,1.2格式", nullptr},
    {"工料机序号格式按a.b.c格式", nullptr},
    {"工料机带定额子目", nullptr},
    {"自动筛选，金额比重", nullptr},
    {"工料机不带子目取费项目", nullptr},
    {"工料机带管理费", nullptr},
    {"价差按工料机分类", nullptr},
    {"分部分项单价按市场价计算", "重要设置：设置子目单价按工料机市场价计算"},
    {"手工修改配合比机械台班单价", "是否根据二次分析的材料计算材料的价格"},
    {"工作内容以定额名称显示", nullptr},
    {"工作内容以定额号+名称显示", nullptr},
    {"工程量输入按定额单位", "输入工程量时是否根据定额单位量转换工程量"},
    {"项目特征以定额名称显示", nullptr},
    {"自动生成清单工作内容", "输入清单时自动生成相关工作内容"},
    {"显示分部小计", nullptr},
    {"单价分析表全部显示", "设置所有清单都进行单价分析"},
    {"清单合价=单价*工程量", "设置清单合价是如何组成的"},
    {"价差按实体与措施分类", nullptr},
    {"工程费按章节分类", "把每章节的工程费分别显示出来"},
    {"换算子目时不加换字", "定额号后是不是加个换字标记"},
    {"措施项目单价按市场价计算", "重要设置：设置子目单价按工料机市场价计算"},
    {"替换子目时锁定名称", "替换子目时不替换名称"},
    {"子目自动补差", "不自动切换输入法"},
    {"单价分析表自动分解配合比", nullptr},
    {"单价按市场价价差归0", "重要设置：当单价按市场价计算时价差自动归0"},
};

// Entry i captions the button for rowcolor[i], so the order has to follow that array.
const char* const kColourCaptions[4] = {"合计行背景", "分部行背景", "分项行背景", "子项行背景"};
// These captions and the two lists below are matched to the document's settings by position only.
// Inserting an entry in the middle would shift the stored captions and visibility flags onto the
// wrong tabs.
const char* const kMainTabs[] = {"基本信息", "套用子目", "设置费率", "其他项目", "工料机分析", "工程总价表", "报表输出", "自采材料计算"};
const char* const kOtherFees[] = {"技术措施费", "其他措施费", "其他项目费", "零星工作费"};
const char* const kLowerTabs[] = {"项目指引", "项目特征", "子目说明", "子目工料机", "定额子目调整",
                                  "工程取费及费用设置", "子目增加费", "子目工程量表", "工程调价策略", "工程审查"};
// Shown when the project has a password: the password itself is kept only as a hash.
const QString kKeptPassword = QStringLiteral("********");

// Yields exactly N captions: a stored caption wins, and a position without one falls back to the
// built-in text. With eight built-in tabs and stored captions for the first three, entries 3 to 7
// come from design; stored captions beyond N are ignored.
template <size_t N>
QStringList captionsOf(const TabStripSetting& setting, const char* const (&design)[N]) {
  QStringList out;
  for (size_t i = 0; i < N; ++i) out << setting.captions.value(int(i), QString::fromUtf8(design[i]));
  return out;
}

// Packs a colour with red in the lowest byte, the order that rowcolor and winColor use, unlike
// QRgb, where blue is lowest. Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
unsigned bgr(const QColor& c) { return unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16; }

}  // namespace

// Builds in a fixed order: the check boxes and password fields come first because the tab pages
// place them, and the pages come before loading because listTab creates the lists that are filled
// at the end.
Frmycl::Frmycl(int slot, QWidget* parent) : QDialog(parent), slot_(slot) {
  setObjectName(QStringLiteral("Frmycl"));
  setWindowTitle(QStringLiteral("工程设置"));
  setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
  QFont font(QStringLiteral("宋体"));
  font.setPointSize(9);
  setFont(font);
  const DocSlot& doc = AppState::instance().slot(slot_);

  // The boxes start as children of the dialog without a layout. Each of the thirty has to be
  // placed by the analysis group or by one of the switchTab calls below; one left out would show
  // up in the dialog's top left corner.
  for (int i = 0; i < 30; ++i) {
    Check1[size_t(i)] = new QCheckBox(QString::fromUtf8(kSwitches[i].caption), this);
    Check1[size_t(i)]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
    if (kSwitches[i].tooltip) Check1[size_t(i)]->setToolTip(QString::fromUtf8(kSwitches[i].tooltip));
  }
  for (int i = 0; i < 2; ++i) {
    Text2[size_t(i)] = new QLineEdit(this);
    Text2[size_t(i)]->setObjectName(QStringLiteral("Text2(%1)").arg(i));
    Text2[size_t(i)]->setEnabled(false);
  }
  for (int i = 1; i <= 2; ++i) {
    txtsj[size_t(i)] = new QLineEdit(this);
    txtsj[size_t(i)]->setObjectName(QStringLiteral("txtsj(%1)").arg(i));
    txtsj[size_t(i)]->setEchoMode(QLineEdit::Password);
    // textEdited fires for typing only, not for setText, so filling in the placeholder further
    // down doesn't count as a new password.
    connect(txtsj[size_t(i)], &QLineEdit::textEdited, this, [this] { passwordEdited_ = true; });
  }

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("根据需要进行设置可以实现各种功能...."), this));
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  layout->addWidget(SSTab1, 1);

  SSTab1->addTab(listTab(0), QStringLiteral("隐藏选项页"));
  SSTab1->addTab(listTab(1), QStringLiteral("隐藏其他项目"));

  auto* analysis = new QGroupBox(QStringLiteral("单价分析表"), this);
  auto* analysisLayout = new QGridLayout(analysis);
  analysisLayout->addWidget(Check1[kChosenMainMaterials], 0, 0, 1, 3);
  analysisLayout->addWidget(Check1[kShareFilter], 1, 0, 1, 3);
  analysisLayout->addWidget(new QLabel(QStringLiteral("材料:"), analysis), 2, 0);
  analysisLayout->addWidget(Text2[0], 2, 1);
  analysisLayout->addWidget(new QLabel(QStringLiteral("%"), analysis), 2, 2);
  analysisLayout->addWidget(new QLabel(QStringLiteral("机械:"), analysis), 3, 0);
  analysisLayout->addWidget(Text2[1], 3, 1);
  analysisLayout->addWidget(new QLabel(QStringLiteral("%"), analysis), 3, 2);
  SSTab1->addTab(switchTab({kBoldBorders, kAppendBlankRows, kAnalyseEveryBillItem, kBreakDownMixes},
                           {kDottedNumbers, kLetteredNumbers, kWithSubItems, kWithoutFeeLines, kWithManagementFee,
                            kDifferencesByCategory, kWorkAsQuotaNames, kWorkAsQuotaCodesAndNames, kFeaturesAsQuotaNames,
                            kChapterSubtotals, kDifferencesWorksAndMeasures},
                           analysis), QStringLiteral("报表选项"));

  auto* protection = new QWidget(this);
  auto* protectionLayout = new QGridLayout(protection);
  protectionLayout->addWidget(new QLabel(QStringLiteral("输入密码："), protection), 0, 0);
  protectionLayout->addWidget(txtsj[1], 0, 1);
  protectionLayout->addWidget(new QLabel(QStringLiteral("确认密码："), protection), 1, 0);
  protectionLayout->addWidget(txtsj[2], 1, 1);
  protectionLayout->addWidget(new QLabel(QStringLiteral("设置密码需保存文件后生效!"), protection), 2, 0, 1, 2);
  protectionLayout->setRowStretch(3, 1);
  SSTab1->addTab(protection, QStringLiteral("文件保护"));

  auto* items = new QWidget(this);
  auto* itemsLayout = new QVBoxLayout(items);
  itemsLayout->setContentsMargins(0, 0, 0, 0);
  itemsLayout->addWidget(switchTab({kAutoWorkContent}, {kMarketPriceItems, kWorksFeeByChapter, kMarketPriceMeasures, kZeroDifferences}, nullptr));
  itemsLayout->addWidget(listTab(2), 1);
  SSTab1->addTab(items, QStringLiteral("分项设置"));

  auto* colours = new QWidget(this);
  auto* coloursLayout = new QGridLayout(colours);
  for (int i = 0; i < 4; ++i) {
    Label3[size_t(i)] = new QPushButton(QString::fromUtf8(kColourCaptions[i]), colours);
    Label3[size_t(i)]->setObjectName(QStringLiteral("Label3(%1)").arg(i));
    Label3[size_t(i)]->setFlat(true);
    Label3[size_t(i)]->setAutoFillBackground(true);
    connect(Label3[size_t(i)], &QPushButton::clicked, this, [this, i] { Label3_Click(i); });
    coloursLayout->addWidget(Label3[size_t(i)], i / 2, i % 2);
  }
  Command1 = new QPushButton(QStringLiteral("默认设置"), colours);
  Command1->setObjectName(QStringLiteral("Command1"));
  connect(Command1, &QPushButton::clicked, this, &Frmycl::Command1_Click);
  coloursLayout->addWidget(Command1, 2, 1);
  SSTab1->addTab(switchTab({kNoConversionWindow, kKeepSubItemQuantities, kManualComposites, kQuantityInQuotaUnits,
                            kBillPriceTimesQuantity, kNoConversionMark, kKeepNameOnReplace, kAutoDifferences},
                           {}, colours), QStringLiteral("操作设置"));

  // Hidden pages keep their index, so the numbers here and the current index 5 refer to the order
  // of the addTab calls. The controls on the hidden pages are still loaded and read back by
  // save().
  for (const int hidden : {0, 1, 4}) SSTab1->setTabVisible(hidden, false);
  SSTab1->setCurrentIndex(5);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (int i = 1; i <= 2; ++i) {
    cmdex[size_t(i)] = new QPushButton(i == 1 ? QStringLiteral("确定") : QStringLiteral("取消"), this);
    cmdex[size_t(i)]->setObjectName(QStringLiteral("cmdex(%1)").arg(i));
    cmdex[size_t(i)]->setToolTip(i == 1 ? QStringLiteral("确定") : QStringLiteral("取消"));
    buttons->addWidget(cmdex[size_t(i)]);
  }
  connect(cmdex[1], &QPushButton::clicked, this, [this] { save(); });
  connect(cmdex[2], &QPushButton::clicked, this, &QDialog::reject);
  layout->addLayout(buttons);

  // The lists of the window's tabs and tools (checked: hidden).
  const auto fill = [this](int list, const QStringList& captions, const QList<std::optional<bool>>& visible) {
    // A position with no stored visibility counts as visible and stays unchecked; only an explicit
    // false gives a checked, that is hidden, entry.
    for (int i = 0; i < captions.size(); ++i) {
      auto* item = new QListWidgetItem(captions.at(i), List1[size_t(list)]);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(visible.value(i).value_or(true) ? Qt::Unchecked : Qt::Checked);
    }
  };
  fill(0, captionsOf(doc.settings.maintabs, kMainTabs), doc.settings.maintabs.visible);
  fill(1, captionsOf(doc.settings.otherfees, kOtherFees), doc.settings.otherfees.visible);
  // The visibility of the lower tabs comes from the slot's fxym flags, while their captions come
  // from the settings like those of the other two lists.
  QList<std::optional<bool>> lower;
  for (const bool f : doc.fxym) lower << f;
  fill(2, captionsOf(doc.settings.lowertabs, kLowerTabs), lower);
  // Adding flags and check states above emits itemChanged, which marks the lists as changed. The
  // marks are cleared here so that only the user's own actions count.
  listChanged_ = {};

  // setChecked doesn't emit clicked, so the handler is called by hand to set the caption and the
  // enabled state of the thresholds. If both exclusive analysis switches are stored as on, the one
  // with the higher index wins, since its turn comes later and clears the other.
  for (int i = 0; i < 30; ++i) {
    Check1[size_t(i)]->setChecked(doc.xtcs[size_t(i)]);
    Check1_Click(i);
    connect(Check1[size_t(i)], &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
  }
  if (doc.gcdb.isOpen()) {
    // The placeholder goes into both fields, so an untouched pair passes the comparison in save()
    // and passwordEdited_ stays false.
    if (!document::readSetting(doc.gcdb, QStringLiteral("密码")).isEmpty()) {
      txtsj[1]->setText(kKeptPassword);
      txtsj[2]->setText(kKeptPassword);
    }
    const Thresholds t = readThresholds(doc.gcdb);
    Text2[0]->setText(t.material);
    Text2[1]->setText(t.machine);
  }
  for (int i = 0; i < 4; ++i) setColour(i, AppState::instance().rowcolor[size_t(i)]);
  coloursChanged_ = false;
}

// Puts the shown switches on a new page in the order given, followed by extra, which may be null.
QWidget* Frmycl::switchTab(std::initializer_list<ProjectOption> shown, std::initializer_list<ProjectOption> hidden, QWidget* extra) {
  auto* tab = new QWidget(this);
  auto* layout = new QVBoxLayout(tab);
  for (const ProjectOption o : shown) layout->addWidget(Check1[o]);
  // The hidden switches move to the page too, without a place in its layout. They keep their
  // state, so save() reads them like the visible ones.
  for (const ProjectOption o : hidden) {
    Check1[o]->setParent(tab);
    Check1[o]->hide();
  }
  if (extra) layout->addWidget(extra);
  layout->addStretch(1);
  return tab;
}

// Builds a page with a checkable list and a name field that edits the current entry. The index
// selects the places in List1, Text1 and listChanged_: 0 main tabs, 1 other fees, 2 lower tabs.
QWidget* Frmycl::listTab(int index) {
  auto* tab = new QWidget(this);
  auto* layout = new QVBoxLayout(tab);
  List1[size_t(index)] = new QListWidget(tab);
  List1[size_t(index)]->setObjectName(QStringLiteral("List1(%1)").arg(index));
  Text1[size_t(index)] = new QLineEdit(tab);
  Text1[size_t(index)]->setObjectName(QStringLiteral("Text1(%1)").arg(index));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("名称:"), tab));
  row->addWidget(Text1[size_t(index)], 1);
  layout->addWidget(List1[size_t(index)], 1);
  layout->addLayout(row);
  QListWidget* list = List1[size_t(index)];
  QLineEdit* text = Text1[size_t(index)];
  // Copying the caption with setText doesn't emit textEdited, so showing an entry doesn't write it
  // back to the list.
  connect(list, &QListWidget::itemClicked, this, [this, index, text](QListWidgetItem* item) {
    text->setText(item->text());
    listChanged_[size_t(index)] = true;
  });
  connect(list, &QListWidget::itemChanged, this, [this, index] { listChanged_[size_t(index)] = true; });
  connect(text, &QLineEdit::textEdited, this, [this, index, list](const QString& t) {
    // With no current entry the typed text goes nowhere in the list.
    if (QListWidgetItem* item = list->currentItem()) item->setText(t);
    listChanged_[size_t(index)] = true;
  });
  return tab;
}

// Runs on a user's click and once per switch while loading. The setChecked calls inside don't emit
// clicked, so the handler doesn't call itself again.
void Frmycl::Check1_Click(int index) {
  switchesChanged_ = true;
  const bool on = Check1[size_t(index)]->isChecked();
  switch (index) {
    case kBillPriceTimesQuantity:
      Check1[kBillPriceTimesQuantity]->setText(on ? QStringLiteral("清单合价=单价*工程量") : QStringLiteral("清单合价=子目合价"));
      break;
    case kChosenMainMaterials:
      // The two ways of choosing the materials exclude each other, though both may be off. The
      // threshold fields are usable only while the share filter is on, so they are set after it
      // may have been cleared here.
      if (on) Check1[kShareFilter]->setChecked(false);
      Text2[0]->setEnabled(Check1[kShareFilter]->isChecked());
      Text2[1]->setEnabled(Check1[kShareFilter]->isChecked());
      break;
    case kShareFilter:
      if (on) Check1[kChosenMainMaterials]->setChecked(false);
      Text2[0]->setEnabled(on);
      Text2[1]->setEnabled(on);
      break;
    default:
      break;
  }
}

// Keeps the packed value in colours_, from which save() writes, and paints the button with it. It
// leaves coloursChanged_ alone, so the constructor can use it for loading.
void Frmycl::setColour(int index, unsigned colour) {
  colours_[size_t(index)] = colour;
  QPalette p = Label3[size_t(index)]->palette();
  p.setColor(QPalette::Button, winColor(colour));
  p.setColor(QPalette::Window, winColor(colour));
  Label3[size_t(index)]->setPalette(p);
  Label3[size_t(index)]->setStyleSheet(QStringLiteral("background-color: %1").arg(winColor(colour).name()));
}

void Frmycl::Label3_Click(int index) {
  const QColor chosen = QColorDialog::getColor(winColor(colours_[size_t(index)]), this);
  // A cancelled colour dialog returns an invalid colour. Black packs to 0 and is ignored as well,
  // so it can't be chosen as a row colour.
  if (!chosen.isValid() || bgr(chosen) == 0) return;
  setColour(index, bgr(chosen));
  coloursChanged_ = true;
}

// A picked colour waits in colours_ until save(), but the defaults go into the application state
// at once. The flag then makes save() write them to the settings file and notify the sheets.
void Frmycl::Command1_Click() {
  const auto defaults = defaultRowColours();
  for (int i = 0; i < 4; ++i) {
    AppState::instance().rowcolor[size_t(i)] = defaults[size_t(i)];
    setColour(i, defaults[size_t(i)]);
  }
  coloursChanged_ = true;
}

// Works in stages: colours, password check, document settings, follow-up. A false return leaves
// the dialog open with the entries and change marks of the document settings intact, so pressing
// OK again submits them anew.
bool Frmycl::save() {
  const QString title = QApplication::applicationDisplayName();
  AppState& app = AppState::instance();
  DocSlot& doc = app.slot(slot_);
  // Colours are dealt with before the password check, so they are kept even if the passwords
  // differ. If the file can't be written, the user is warned but the new colours still apply in
  // the running program.
  if (coloursChanged_) {
    app.rowcolor = colours_;
    if (!writeRowColours(colours_)) {
      QMessageBox::warning(this, title, QStringLiteral("保存设置失败：不能写入文件") + ProgramFolder::path(QStringLiteral("设置.ini")));
    }
    coloursChanged_ = false;
    if (coloursChanged) coloursChanged();
  }
  if (txtsj[1]->text() != txtsj[2]->text()) {
    QMessageBox::information(this, title, QStringLiteral("密码设置不正确"));
    return false;
  }

  SettingsChange change;
  // Set only after typing; otherwise the placeholder stars would be handed over as the password.
  if (passwordEdited_) change.password = txtsj[2]->text();
  change.thresholds = {Text2[0]->text(), Text2[1]->text()};
  const auto listed = [this](int list) {
    std::pair<QStringList, QList<bool>> out;
    for (int i = 0; i < List1[size_t(list)]->count(); ++i) {
      out.first << List1[size_t(list)]->item(i)->text();
      // The list shows checked as hidden while the settings hold visibility, so the state is
      // inverted: a checked entry yields false.
      out.second << (List1[size_t(list)]->item(i)->checkState() != Qt::Checked);
    }
    return out;
  };
  if (listChanged_[0]) change.mainTabs = listed(0);
  if (listChanged_[2]) change.lowerTabs = listed(2);
  if (listChanged_[1]) change.otherFees = listed(1);
  if (switchesChanged_) {
    Switches s{};
    for (int i = 0; i < 30; ++i) s[size_t(i)] = Check1[size_t(i)]->isChecked();
    change.switches = s;
  }

  SettingsFollowUp follow = SettingsFollowUp::None;
  try {
    // An exception skips commit(), and the dialog stays open after the warning.
    calc::Operation op(doc);
    follow = applySettings(doc, change);
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title, QStringLiteral("保存设置失败：") + store::userMessage(e));
    return false;
  }
  if (change.switches) report::followReportSettings(doc);
  if (change.switches && switchesApplied) switchesApplied();
  // Regeneration starts after the settings are committed. If it fails, the user is warned, but the
  // settings stand and the dialog still closes.
  if (follow == SettingsFollowUp::Regenerate) {
    try {
      regenerateWorkContent(doc);
    } catch (const store::StoreError& e) {
      QMessageBox::warning(this, title, QStringLiteral("保存设置失败：") + store::userMessage(e));
    }
    if (regenerated) regenerated();
  }
  accept();
  return true;
}

}  // namespace ostrel::sheet
