// The project manager's first tab: the new-project wizard.

#include "shell/ui/projectmanager/projectmanager.h"

#include "library/documentlibrary.h"
#include "shell/appstate.h"
#include "base/programfolder.h"
#include "document/projectfile.h"
#include "document/setup.h"
#include "shell/mainload.h"
#include "shell/manager/newproject.h"
#include "shell/manager/wizardlists.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "store/fileerrors.h"

#include <QPushButton>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace ostrel {

namespace {

// Builds the wizard tab where the user picks a pricing mode, a quota library and templates, and
// turns the entries into a new project or a further unit of the open one. The mode number jjlb_,
// the selected library and the category together decide what loadmb() puts in the template and
// item-table boxes, so a user's change to one of them reloads both. buildNewTab() has to run
// first, because the loading steps fill its widgets. createOrAdd() picks the outcome, and both
// outcomes take their input from request() and contentSources().
AppState& app() { return AppState::instance(); }

// Shared by the options at positions 1, 3, 4 and 5 of the array in buildNewTab().
const QString kBidTip = QStringLiteral(
    "由投标人根据工程量清单,按照企业定额或参照建设行政主管部门发布的现行消耗量定额以及市场价格信息，自主报价（可以对工程量清单进行报价）");

struct ModeOption {
  const char* caption;
  QString tooltip;
};

}  // namespace

void Frmxd::buildNewTab(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* modes = new QGroupBox(QStringLiteral("计价方式"), page);
  auto* modeGrid = new QGridLayout(modes);
  // An option's position here is the mode number stored in jjlb_ and passed to the manager calls,
  // so reordering the entries changes their meaning.
  const ModeOption options[] = {
      {"招标文件", QStringLiteral("由招标人或受其委托具有相应资质工程造价咨询机构、招标代理机构进行编制（可以编制工程量清单及特征描述）")},
      {"投标文件", kBidTip},
      {"预算编制", QStringLiteral("由有编制招标文件能力人的招标人或受其委托具有相应资质工程造价咨询机构、招标代理机构进行编制（可以编制工程量清单及报价）")},
      {"概算编制", kBidTip},
      {"可行估算", kBidTip},
      {"建议估算", kBidTip},
  };
  for (int k = 0; k < 6; ++k) {
    auto* o = new QRadioButton(QString::fromUtf8(options[k].caption), modes);
    o->setObjectName(QStringLiteral("Optsz%1").arg(k));
    o->setToolTip(options[k].tooltip);
    // Three buttons to a row: k = 4 lands in row 1, column 1.
    modeGrid->addWidget(o, k / 3, k % 3);
    Optsz[size_t(k)] = o;
    // One click toggles two buttons, the old one off and the new one on; only the one going on
    // sets the mode, so the lists reload once.
    connect(o, &QRadioButton::toggled, this, [this, k](bool on) {
      if (!on) return;
      jjlb_ = k;
      // While the window is hidden only the number changes. The preset of button 2 below depends
      // on this, as it fires before the list and combo boxes are created.
      if (isVisible()) loadmb();
    });
  }
  // Checked after the connections are made, so the handler runs and jjlb_ becomes 2 together with
  // the button.
  Optsz[2]->setChecked(true);
  layout->addWidget(modes);

  ListV1_1 = new QTreeWidget(page);
  ListV1_1->setObjectName(QStringLiteral("ListV1_1"));
  ListV1_1->setRootIsDecorated(false);
  ListV1_1->setToolTip(QStringLiteral("选择工程执行的相关定额"));
  ListV1_1->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("日期"), QStringLiteral("备注")});
  ListV1_1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  layout->addWidget(ListV1_1, 1);
  // This signal comes from mouse clicks only; code that selects a library has to call loadmb()
  // itself.
  connect(ListV1_1, &QTreeWidget::itemClicked, this, [this] { loadmb(); });
  // A double-click picks the library and presses the button in one go. click() has no effect while
  // loadmb() has left Cmdsd0 disabled.
  connect(ListV1_1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item && !item->text(0).isEmpty()) Cmdsd0->click();
  });

  auto* form = new QFormLayout;
  auto combo = [page](const QString& name, const QString& tip, bool editable) {
    auto* c = new QComboBox(page);
    c->setObjectName(name);
    c->setToolTip(tip);
    c->setEditable(editable);
    return c;
  };
  Combo1_0 = combo(QStringLiteral("Combo1_0"), QStringLiteral("新建工程的类别"), true);
  Combo1_0->setEditText(QStringLiteral("路线工程"));
  Combo1_4 = combo(QStringLiteral("Combo1_4"), QStringLiteral("选择地区模板文件"), true);
  Combo1_1 = combo(QStringLiteral("Combo1_1"), QString(), true);
  Text1_0 = new QLineEdit(page);
  Text1_0->setObjectName(QStringLiteral("Text1_0"));
  Text1_0->setToolTip(QStringLiteral("输入你的工程名称"));
  Text1_1 = new QLineEdit(page);
  Text1_1->setObjectName(QStringLiteral("Text1_1"));
  Text1_1->setToolTip(QStringLiteral("输入你的工程名称"));
  form->addRow(QStringLiteral("工程类别:"), Combo1_0);
  form->addRow(QStringLiteral("计价模板:"), Combo1_4);
  form->addRow(QStringLiteral("项目表:"), Combo1_1);
  form->addRow(QStringLiteral("建设项目:"), Text1_0);
  form->addRow(QStringLiteral("工程名称:"), Text1_1);
  layout->addLayout(form);
  // activated reports a choice made by the user, so setting the category from code does not reload
  // the boxes.
  connect(Combo1_0, &QComboBox::activated, this, [this] { loadmb(); });
}

// Refills the library list and selects the entry whose name equals saved. If none matches, no row
// is made current here and selectedLibrary() may answer an empty string.
void Frmxd::loadLibraries(const QString& saved) {
  ListV1_1->clear();
  const QIcon current = style()->standardIcon(QStyle::SP_DriveHDIcon);
  const QIcon other = style()->standardIcon(QStyle::SP_FileIcon);
  for (const QString& name : libraryNames()) {
    const QFileInfo file(library::libraryPath(name));
    auto* item = new QTreeWidgetItem(ListV1_1, {name, file.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")), QString()});
    item->setIcon(0, name.contains(QLatin1String("2007")) ? current : other);
    if (name == saved) ListV1_1->setCurrentItem(item);
  }
  if (main_ && main_->comdek && !saved.isEmpty()) {
    // The main window's box follows the saved library without emitting its signals, so nothing
    // connected to it reacts to this change.
    const QSignalBlocker block(main_->comdek);
    main_->comdek->setCurrentText(saved);
  }
  if (ListV1_1->topLevelItemCount() == 0) {
    QMessageBox::warning(main_, QGuiApplication::applicationDisplayName(),
                         QStringLiteral("系统提示:没有正确安装定额库,请在光盘中安装DAO数据库引擎,如还有问题请与") + app().lxdw +
                             QStringLiteral("联系！"));
    // With no library to choose from, the template and item-table boxes are left as they were.
    return;
  }
  loadmb();
}

// Copies the choices of an existing project into the tab. The order matters: category and library
// go first, loadmb() then refills the boxes for them, and only after that can the project's own
// template and item table be picked without being overwritten.
void Frmxd::presetFromProject(const DocSlot& doc) {
  // An unreadable setting counts as an empty one, so a single failure leaves that field alone
  // instead of stopping the preset.
  const auto setting = [&doc](const char* key) {
    try {
      return document::readSetting(doc.gcdb, QString::fromUtf8(key));
    } catch (const store::StoreError&) {
      return QString();
    }
  };
  const QString category = setting("工程类别");
  if (!category.isEmpty()) Combo1_0->setEditText(category);
  // The library stored in the project wins; the slot's dekmc is used when the setting is empty or
  // cannot be read.
  const QString library = setting("定额库").isEmpty() ? doc.dekmc : setting("定额库");
  for (int i = 0; i < ListV1_1->topLevelItemCount(); ++i) {
    if (ListV1_1->topLevelItem(i)->text(0) == library) ListV1_1->setCurrentItem(ListV1_1->topLevelItem(i));
  }
  loadmb();
  const auto choose = [](QComboBox* box, const QString& text) {
    if (text.isEmpty()) return;
    const int at = box->findText(text);
    if (at >= 0) box->setCurrentIndex(at);
    else box->setEditText(text);  // a template given by its full path, or an item table no longer listed
  };
  choose(Combo1_4, setting("计价模板"));
  choose(Combo1_1, setting("清单库"));
}

QString Frmxd::selectedLibrary() const {
  const QTreeWidgetItem* item = ListV1_1->currentItem();
  return item ? item->text(0) : QString();
}

// Reloads the template and item-table choices for the current category, mode and library. Both are
// read before either box is touched.
void Frmxd::loadmb() {
  AppState& state = app();
  const QString category = Combo1_0->currentText();
  const QString library = selectedLibrary();
  manager::Choices templates;
  // Stays unset when reading fails, which keeps the old item tables in the box. A successful read
  // with no entries does clear it.
  std::optional<manager::Choices> tables;
  try {
    templates = manager::templateChoices(state.setdb, category, jjlb_, library);
    // If only this second read fails, the templates already fetched are still shown below.
    tables = manager::itemTableChoices(state.xtdb, category, jjlb_, library);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), QStringLiteral("计价模板不能读取：") + store::userMessage(e));
  }
  // The button follows the templates only while the first tab is showing. An empty result, also
  // after a failed read, disables it, yet the box keeps its former entries.
  if (SSTab1->currentIndex() == 0) Cmdsd0->setEnabled(!templates.items.isEmpty());
  if (!templates.items.isEmpty()) {
    Combo1_4->clear();
    Combo1_4->addItems(templates.items);
    Combo1_4->setCurrentIndex(templates.current);
  }
  if (tables) {
    Combo1_1->clear();
    Combo1_1->addItems(tables->items);
    Combo1_1->setCurrentIndex(tables->current);
  }
}

// Bundles the databases, fee folder and rate function that both createProject() and addUnit() hand
// to the manager.
manager::ContentSources Frmxd::contentSources() const {
  AppState& state = app();
  manager::ContentSources sources;
  sources.xtdb = state.xtdb;
  sources.setdb = state.setdb;
  sources.feeFolder = ProgramFolder::path(QStringLiteral("费用文件"));
  sources.deriveRates = manager::standardRates();
  return sources;
}

// Takes a snapshot of the form. The two names are trimmed, so a name of blanks arrives empty; the
// other texts are passed as they stand.
manager::UnitRequest Frmxd::request() const {
  manager::UnitRequest r;
  r.jjlb = jjlb_;
  r.category = Combo1_0->currentText();
  r.projectName = Text1_0->text().trimmed();
  r.unitName = Text1_1->text().trimmed();
  r.library = selectedLibrary();
  r.templateName = Combo1_4->currentText();
  r.itemTable = Combo1_1->currentText();
  r.sgdw = app().sgdw;
  r.bzr = app().bzr;
  return r;
}

// A unit is added only if the current project has a file name and the project name box is
// disabled. An enabled box leads to a new project even while another one is open.
void Frmxd::createOrAdd() {
  const DocSlot* doc = app().current();
  if (doc && !doc->gcfile.isEmpty() && !Text1_0->isEnabled()) {
    addUnit();
  } else {
    createProject();
  }
}

void Frmxd::addUnit() {
  AppState& state = app();
  // dqgc must hold a slot number here; createOrAdd() comes this way only after finding a current
  // project.
  const int slot = *state.dqgc;
  DocSlot& doc = state.slot(slot);
  const manager::WizardOutcome out = manager::addUnitProject(doc.gcdb, request(), contentSources());
  if (!out.ok) {
    // The window stays open with its entries, so the user can correct them and try again.
    inform(out.message, out.warning);
    return;
  }
  hideWindow();
  // The document window shows the new unit in its project tree and switches to it.
  Fortb* window = main_ ? main_->gcform(slot) : nullptr;
  // The unit has been added by now; without a document window there is merely no tree to refresh.
  if (!window) return;
  window->regl();
  for (QTreeWidgetItemIterator it(window->Tree1_7); *it; ++it) {
    // Nodes are matched by the unit number from the outcome, so units with equal names are not
    // confused.
    if (Fortb::nodeId(*it) == out.unit) window->Tree1_7->setCurrentItem(*it);
  }
  window->opendb();
}

void Frmxd::createProject() {
  const QString folder = currentFolder();
  const manager::UnitRequest r = request();
  const manager::WizardOutcome out = manager::createProject(folder, Combo1_4->currentText(), r, contentSources());
  if (!out.ok) {
    inform(out.message, out.warning);
    return;
  }
  hideWindow();
  opengcfile(out.path);
  // Until its first save the new project lives in its working copy; the file made here is kept
  // when the project could not be opened.
  AppState& state = app();
  // The path comparison tells whether opening worked: after a failure the current slot is empty or
  // holds another project, and the file stays.
  const DocSlot* doc = state.current();
  if (doc && doc->gcfile == out.path) QFile::remove(out.path);
}

}  // namespace ostrel
