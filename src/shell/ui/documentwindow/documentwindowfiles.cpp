// The document window's operations that take prices and the fee side from outside: price files and
// other projects' prices on the summary page, fee-rate files on the rate page, other projects' fee
// programs, report trees and fee summaries, templates; and the choice boxes that go with them.

#include "shell/ui/documentwindow/documentwindow.h"

#include "base/keys.h"
#include "base/programfolder.h"
#include "base/ui/filedialog.h"
#include "base/ui/mainwindowaccess.h"
#include "base/ui/workprogress.h"
#include "calc/documentboxes.h"
#include "calc/references/feereference.h"
#include "calc/rates/feerates.h"
#include "calc/feetables/feesheetfile.h"
#include "calc/prices/pricefile.h"
#include "calc/references/templateapply.h"
#include "calc/uptodate.h"
#include "calc/ui/feeratepage.h"
#include "calc/ui/feetablepage.h"
#include "calc/ui/marketpricepicker.h"
#include "calc/ui/resourcepage.h"
#include "calc/variables/variablesload.h"
#include "document/documentsettings.h"
#include "document/openinglists.h"
#include "document/setup.h"
#include "grid/gridmodel.h"
#include "report/ui/reporttab.h"
#include "sheet/editing/feelines.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/sheetediting.h"
#include "shell/appstate.h"
#include "shell/ui/feesheetbrowser.h"
#include "document/ui/passwordprompt.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/openproject.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace ostrel {

namespace {

QString caption() { return QGuiApplication::applicationDisplayName(); }

// Callers pass the Chinese folder names as narrow literals, and these are decoded as UTF-8.
// Passing them on without fromUtf8 could turn them into names that match no folder.
QString folder(const char* name) { return ProgramFolder::path(QString::fromUtf8(name)); }

// The project file dialogs of the reference operations.
QString askProject(const QString& title) {
  // The second argument tells the dialogs in this code apart: "1" where a file is opened, "2"
  // where saveRates asks for a file to write. An empty path comes back when there is nothing to
  // act on, so callers test isEmpty() before they go further.
  return xzwj({}, QStringLiteral("1"), folder("我的工程文件"), title, QStringLiteral("工程文件|*.qzgl|"), QStringLiteral("qzgl"),
                       QStringLiteral("qzgl"));
}

// A strip of tools put above a page's own content.
QHBoxLayout* toolStrip(QWidget* page) {
  // The returned layout belongs to the new strip, not to the page. Callers take the strip with
  // parentWidget() and make it the parent of their labels, boxes and buttons.
  auto* strip = new QWidget(page);
  auto* layout = new QHBoxLayout(strip);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(4);
  // Index 0 puts the strip above whatever the page already holds. A page whose layout is not a
  // QBoxLayout still gets the strip as a child, but nothing positions it.
  if (auto* box = qobject_cast<QBoxLayout*>(page->layout())) box->insertWidget(0, strip);
  return layout;
}

QComboBox* box(QWidget* parent, const char* name, const char* tooltip, int width) {
  auto* b = new QComboBox(parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setToolTip(QString::fromUtf8(tooltip));
  b->setMinimumWidth(width);
  return b;
}

QAbstractButton* button(QWidget* parent, const char* name, const char* text, const char* tooltip) {
  // The two branches build different classes, so one is cast to the common base to give the
  // conditional a single type. The text "..." gives the small tool button, and other texts give a
  // push button.
  QAbstractButton* b = QString::fromUtf8(text) == QLatin1String("...") ? static_cast<QAbstractButton*>(new QToolButton(parent))
                                                                        : new QPushButton(parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setText(QString::fromUtf8(text));
  b->setToolTip(QString::fromUtf8(tooltip));
  return b;
}

// The price file of a name in the price-file box: in the library's own folder of 价格文件 when it
// is there, else in 价格文件.
QString priceFilePath(const QString& dekmc, const QString& name) {
  const QString file = name + QStringLiteral(".qzjg");
  // dekmc becomes part of the path only after isSafeFileName accepts it; otherwise the library's
  // own folder is not looked at. With dekmc "L" and name "A", 价格文件/L/A.qzjg is returned if it
  // exists, else 价格文件/A.qzjg. That second path is not tested here, so the caller must check that
  // it exists.
  if (isSafeFileName(dekmc)) {
    const QString own = folder("价格文件") + QLatin1Char('/') + dekmc + QLatin1Char('/') + file;
    if (QFileInfo::exists(own)) return own;
  }
  return folder("价格文件") + QLatin1Char('/') + file;
}

void showMessages(QWidget* owner, const QStringList& messages) {
  // Each box is modal, so the next message appears after the one before it is closed. An empty
  // list shows nothing at all.
  for (const QString& m : messages) QMessageBox::information(owner, caption(), m);
}

}  // namespace

// The resource, fee-summary and rate pages must exist before this runs, and it must run once per
// window: each call would add further strips and connections. The index of an ImageCombo1 box also
// selects its entry in doc.settings.xlmc and its list in fillFileBoxes, so the numbers have to
// stay in step across these methods even though the boxes sit on two pages.
void Fortb::buildFileBoxes() {
  // The summary page: price file, its browse button, prices of another project, amount format and
  // vehicle-tax standard.
  QHBoxLayout* prices = toolStrip(resourcePage_);
  QWidget* pricesParent = prices->parentWidget();
  prices->addWidget(new QLabel(QStringLiteral("价格文件:"), pricesParent));
  ImageCombo1[1] = box(pricesParent, "ImageCombo1(1)", "选择价格文件", 180);
  prices->addWidget(ImageCombo1[1]);
  QAbstractButton* browse = button(pricesParent, "Command1(7)", "...", "选择价格文件");
  prices->addWidget(browse);
  QAbstractButton* projectPrices = button(pricesParent, "Command1(8)", "引用价格", "引用其他工程中的市场价格");
  prices->addWidget(projectPrices);
  prices->addSpacing(12);
  prices->addWidget(new QLabel(QStringLiteral("单价小数位:"), pricesParent));
  Combo1_3 = box(pricesParent, "Combo1(3)", "设置单价保留小数位", 70);
  Combo1_3->addItems({QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"), QStringLiteral("0.000"), QStringLiteral("0.0000")});
  // This is the text shown until a document is opened; fillFileBoxes then puts doc.xsfmt in its
  // place. The box is not editable, so a text that is not among the five items leaves the
  // selection unchanged.
  Combo1_3->setCurrentText(QStringLiteral("0.00"));
  prices->addWidget(Combo1_3);
  prices->addSpacing(12);
  prices->addWidget(new QLabel(QStringLiteral("养路费车船税标准:"), pricesParent));
  ImageCombo1[3] = box(pricesParent, "ImageCombo1(3)", "", 140);
  prices->addWidget(ImageCombo1[3]);
  prices->addStretch(1);

  // The fee-summary page: the fee-program and project fee files, the fee summary of another
  // project and the auxiliary-material coefficient.
  QHBoxLayout* fees = toolStrip(feeSummaryPage_);
  QWidget* feesParent = fees->parentWidget();
  fees->addWidget(new QLabel(QStringLiteral("子目取费文件:"), feesParent));
  ImageCombo1[0] = box(feesParent, "ImageCombo1(0)", "选择相关子目取费文件", 180);
  fees->addWidget(ImageCombo1[0]);
  fees->addWidget(new QLabel(QStringLiteral("工程取费文件:"), feesParent));
  ImageCombo1[2] = box(feesParent, "ImageCombo1(2)", "选择工程取费文件", 180);
  fees->addWidget(ImageCombo1[2]);
  QAbstractButton* browseFees = button(feesParent, "Command1(9)", "...", "选择工程取费文件");
  fees->addWidget(browseFees);
  QAbstractButton* projectFees = button(feesParent, "Command1(10)", "引用取费文件", "引用其他工程中取费文件");
  fees->addWidget(projectFees);
  fees->addSpacing(12);
  fees->addWidget(new QLabel(QStringLiteral("辅材系数:"), feesParent));
  Combo1_5 = box(feesParent, "Combo1(5)", "设置辅材系数", 140);
  Combo1_5->setEditable(true);
  // A coefficient outside the list may be typed, and NoInsert keeps Enter from adding it as an
  // item. The list therefore stays as it was filled, which matters because coefficientChosen
  // passes all the items on together with the text.
  Combo1_5->setInsertPolicy(QComboBox::NoInsert);
  fees->addWidget(Combo1_5);
  fees->addStretch(1);

  // The rate page: fee-rate files.
  QHBoxLayout* rates = toolStrip(ratePage_);
  QWidget* ratesParent = rates->parentWidget();
  QAbstractButton* openRates = button(ratesParent, "Command1(22)", "打开费率", "打开费率文件");
  QAbstractButton* saveRates = button(ratesParent, "Command1(23)", "另存费率", "另存费率文件");
  rates->addWidget(openRates);
  rates->addWidget(saveRates);
  rates->addStretch(1);

  for (int i = 0; i < 4; ++i) {
    // QComboBox emits activated for a choice made by the user and not when code sets the index, so
    // refilling the boxes does not start a command. Choosing the entry already shown does emit it.
    // The index is captured by value because the loop variable is gone when the signal arrives.
    connect(ImageCombo1[i], &QComboBox::activated, this, [this, i] { imageComboChosen(i); });
  }
  connect(browse, &QAbstractButton::clicked, this, [this] {
    const QString path = xzwj({}, QStringLiteral("1"), folder("价格文件"), QStringLiteral("加载价格文件"),
                                       QStringLiteral("价格文件|*.qzjg|"), QStringLiteral("qzjg"), QStringLiteral("qzjg"));
    if (!path.isEmpty()) drscjg(path);
  });
  connect(projectPrices, &QAbstractButton::clicked, this, &Fortb::referencePrices);
  connect(projectFees, &QAbstractButton::clicked, this, &Fortb::referenceFeeSummary);
  connect(browseFees, &QAbstractButton::clicked, this, [this] {
    if (AppState::instance().slot(slot()).gcdb.isOpen()) openFeeSheet(*main_, *feeSummaryPage_);
  });
  connect(Combo1_3, &QComboBox::activated, this, [this] {
    DocSlot& doc = AppState::instance().slot(slot());
    try {
      // A false result means the format was not taken, so the box goes back to the format the
      // document still holds.
      if (!calc::setAmountFormat(doc, Combo1_3->currentText())) Combo1_3->setCurrentText(doc.xsfmt);
    } catch (const store::StoreError& e) {
      QMessageBox::warning(main_, caption(), QStringLiteral("保存失败：") + store::userMessage(e));
    }
  });
  connect(Combo1_5, &QComboBox::activated, this, &Fortb::coefficientChosen);
  // With NoInsert, a typed coefficient that is not in the list does not raise activated, so it is
  // picked up here. editingFinished comes on Enter and again when the focus leaves; isModified()
  // is true only after typing, and clearing it stops the second signal from applying the same text
  // twice. Merely passing through the box does nothing.
  connect(Combo1_5->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (Combo1_5->lineEdit()->isModified()) coefficientChosen();
    Combo1_5->lineEdit()->setModified(false);
  });
  connect(openRates, &QAbstractButton::clicked, this, [this] {
    const QString path = xzwj({}, QStringLiteral("1"), folder("费用文件"), QStringLiteral("打开费率文件"),
                                       QStringLiteral("费率文件|*.qzfl|"), QStringLiteral("qzfl"), QStringLiteral("qzfl"));
    if (!path.isEmpty()) yyflwj(path);
  });
  connect(saveRates, &QAbstractButton::clicked, this, [this] {
    const QString path = xzwj({}, QStringLiteral("2"), folder("费用文件"), QStringLiteral("另存费率文件"),
                                       QStringLiteral("费率文件|*.qzfl|"), QStringLiteral("qzfl"), QStringLiteral("qzfl"));
    if (!path.isEmpty()) saveflwj(path);
  });
  // The lists depend on the document's dekmc and the texts on its settings, so both signals refill
  // everything rather than only the texts.
  connect(this, &Fortb::documentOpened, this, &Fortb::fillFileBoxes);
  connect(this, &Fortb::unitOpened, this, &Fortb::fillFileBoxes);
}

// The boxes' lists from the program folder and their texts from the project (下拉名称0..3, 小数位,
// 辅材系数).
void Fortb::fillFileBoxes() {
  AppState& app = AppState::instance();
  const DocSlot& doc = app.slot(slot());
  // The four lists stand in the order of the ImageCombo1 indexes: fee programs, price files,
  // project fee files, vehicle-tax standards. The last comes from the system database and is empty
  // while that is closed.
  const QStringList lists[4] = {document::fileNames(QStringLiteral("费用文件"), QStringLiteral("qzzj")), document::priceFileNames(doc.dekmc),
                                document::fileNames(QStringLiteral("费用文件"), QStringLiteral("qzjf")),
                                app.xtdb.isOpen() ? document::vehicleTaxStandards(app.xtdb, document::regionClass(app.setdb, doc.dekmc))
                                                  : QStringList()};
  for (int i = 0; i < 4; ++i) {
    QSignalBlocker quiet(ImageCombo1[i]);
    ImageCombo1[i]->clear();
    ImageCombo1[i]->addItems(lists[i]);
    // findText gives -1 for a remembered name whose file is no longer in the list, which leaves
    // the box blank instead of showing the first entry as if it had been chosen.
    ImageCombo1[i]->setCurrentIndex(ImageCombo1[i]->findText(doc.settings.xlmc[size_t(i)]));
  }
  QSignalBlocker quietFormat(Combo1_3);
  Combo1_3->setCurrentText(doc.xsfmt);
  QSignalBlocker quietCoefficient(Combo1_5);
  Combo1_5->clear();
  Combo1_5->addItems(doc.settings.fcxslist);
  // This box is editable, so the stored coefficient is shown even when fcxslist does not contain
  // it. It has to come after clear() and addItems(), which both change the current text.
  Combo1_5->setCurrentText(doc.settings.fcxs);
}

// Fortb.ImageCombo1_Click.
void Fortb::imageComboChosen(int index) {
  // A choice goes through three steps: confirmation, application of the file, and rememberChoice.
  // Returning early from the first two leaves xlmc untouched, so the next fillFileBoxes shows the
  // earlier name again. Index 1, the price file, is applied without a question.
  DocSlot& doc = AppState::instance().slot(slot());
  const QString text = ImageCombo1[index]->currentText();
  if (!doc.gcdb.isOpen() || text.isEmpty()) return;
  const QString fees = folder("费用文件") + QLatin1Char('/');
  if (index != 1) {
    const QString question = index == 0   ? QStringLiteral("是否更新当前子目取费程序？")
                             : index == 2 ? QStringLiteral("是否更新当前取费程序？")
                                          : QStringLiteral("是否替换成新的养路费及车船税标准?");
    // No keeps what the box named before.
    if (QMessageBox::question(main_, caption(), question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
      QSignalBlocker quiet(ImageCombo1[index]);
      ImageCombo1[index]->setCurrentIndex(ImageCombo1[index]->findText(doc.settings.xlmc[size_t(index)]));
      return;
    }
  }
  try {
    if (index == 0) {
      const QString path = fees + text + QStringLiteral(".qzzj");
      // The numbers 6 and 13 are the same grid numbers that referenceCommand uses for the sub-item
      // fee sheet and the fee summary. If the kind is null for this fylx, or the file does not
      // exist, no sheet is applied and control goes on to rememberChoice.
      const calc::FeeSheetKind* kind = calc::feeSheetKind(6, doc.fylx);
      GridModel sheet(0, 0, 0, 0);
      if (QFileInfo::exists(path) && kind) {
        // The file is read into a separate grid before any command starts, so a refused file has
        // changed nothing in the project. The optional holds the text to show; an empty one means
        // the sheet was read.
        if (const auto refusal = calc::readFeeSheet(*kind, path, sheet)) {
          QMessageBox::warning(main_, caption(), *refusal);
          return;
        }
        // The fee file of the sheet in use, as the lower pane's 打开 writes it.
        if (!runCommand([&](DocSlot& d) { calc::applyFeeProgramSheet(d, sheet::feeFile(d.dqsy, AppState::instance().dqbg), sheet); },
                        QStringLiteral("子目取费文件不能使用："))) {
          return;
        }
      }
    } else if (index == 1) {
      const QString path = priceFilePath(doc.dekmc, text);
      if (QFileInfo::exists(path)) drscjg(path);
    } else if (index == 2) {
      const QString path = fees + text + QStringLiteral(".qzjf");
      const calc::FeeSheetKind* kind = calc::feeSheetKind(13, doc.fylx);
      GridModel sheet(0, 0, 0, 0);
      if (QFileInfo::exists(path) && kind) {
        if (const auto refusal = calc::readFeeSheet(*kind, path, sheet)) {
          QMessageBox::warning(main_, caption(), *refusal);
          return;
        }
        // A false result ends the method here, so a sheet that was not applied is not remembered
        // as the chosen file.
        if (!feeSummaryPage_->applySheet(sheet)) return;
      }
    } else {
      // The summary's rebuild sets the standard remembered here into the machines.
      runCommand([&](DocSlot& d) { calc::rememberChoice(d, index, text); }, {}, true);
      // The standard has been remembered by the command just run, so the shared rememberChoice
      // below must not run a second time.
      return;
    }
    runCommand([&](DocSlot& d) { calc::rememberChoice(d, index, text); });
  } catch (const store::StoreError& e) {
    QMessageBox::warning(main_, caption(), store::userMessage(e));
  }
}

// Fortb.Combo1_Click on 辅材系数: a coefficient that is no number is refused.
void Fortb::coefficientChosen() {
  DocSlot& doc = AppState::instance().slot(slot());
  if (!doc.gcdb.isOpen()) return;
  const QString text = Combo1_5->currentText().trimmed();
  QStringList items;
  for (int i = 0; i < Combo1_5->count(); ++i) items << Combo1_5->itemText(i);
  // Two outcomes are kept apart: runCommand returns false when the command itself fails, while
  // stored becomes false when the text is refused as a number. Typing "abc" takes the second way:
  // the message appears and the box goes back to doc.settings.fcxs.
  bool stored = true;
  if (!runCommand([&](DocSlot& d) { stored = calc::setAuxiliaryCoefficient(d, d.dqsy, text, items); }, QStringLiteral("保存失败："))) return;
  if (stored) return;
  QMessageBox::information(main_, caption(), QStringLiteral("输入有误,请输入数字!"));
  QSignalBlocker quiet(Combo1_5);
  Combo1_5->setCurrentText(doc.settings.fcxs);
}

// The order matters: the file is read first, then the page is set to the full list and brought up
// to date, and only then is the plan made and saved. The plan is drawn up against the unit's
// resources, and the picker looks for its rows in the list shown, so both need current data.
void Fortb::drscjg(const QString& path) {
  DocSlot& doc = AppState::instance().slot(slot());
  if (!doc.gcdb.isOpen()) return;
  // A file that cannot be read leaves the summary as it is shown.
  calc::PriceFile file;
  try {
    file = calc::readPriceFile(path, Keys::current().price);
  } catch (const store::StoreError&) {
    QMessageBox::warning(main_, caption(), QStringLiteral("价格文件[%1]不能打开，市场价格未作更改！").arg(QFileInfo(path).completeBaseName()));
    return;
  }
  // The summary lists every resource of the unit (the category tree's first node).
  if (QTreeWidgetItem* first = Tree1_5->topLevelItem(0)) {
    Tree1_5->setCurrentItem(first);
    resourcePage_->setCategory(first->text(0));
  }
  // If the figures cannot be brought up to date, the method ends before any price is planned or
  // saved. The list is loaded again afterwards, because the calculation may have changed the
  // resources it shows.
  if (!bringUpToDate(true)) return;
  resourcePage_->listrcj(resourcePage_->category());
  {
    QSignalBlocker quiet(Combo1_5);
    // clear() also empties the edit field, so the text is saved first and put back. The file
    // replaces the list of coefficients on offer, not the coefficient in use, and the kept text
    // need not be in the new list.
    const QString kept = Combo1_5->currentText();
    Combo1_5->clear();
    Combo1_5->addItems(file.coefficients);
    Combo1_5->setCurrentText(kept);
  }
  try {
    const calc::PricePlan plan = calc::planPriceFile(doc, doc.dqsy, file);
    // One material at a time, its summary row current, the picker at the window's right edge; a
    // material skipped keeps its price and the others go on.
    std::vector<std::optional<int>> chosen;
    if (!plan.choices.empty()) {
      calc::Frmscdj picker(main_);
      GridModel& summary = resourcePage_->grid12();
      for (const calc::PriceChoice& c : plan.choices) {
        // The search starts below the header rows. A code that is not listed gives a negative row;
        // the current row then stays where it is, and the user is still asked.
        const int row = summary.findRow(c.code, calc::ResourcePage::kHeaderRows, calc::ResourcePage::kCode);
        if (row >= 0) summary.setRow(row);
        // The picker sits 8 pixels in from the bottom right corner. In a window 1200 wide, a
        // picker 400 wide starts at x = 1200 - 400 - 8 = 792. When the window is too small the
        // result would be negative, and std::max holds it at 0. The position is worked out again
        // for each material.
        picker.move(mapToGlobal(QPoint(std::max(0, width() - picker.width() - 8), std::max(0, height() - picker.height() - 8))));
        chosen.push_back(picker.pick(c));
      }
    }
    const std::vector<calc::PriceEntry> prices = calc::chosenPrices(plan, chosen);
    // The prices and the figures they move are one command (the summary page shows them).
    const calc::ListedCodes listed = resourcePage_ ? resourcePage_->listedCodes() : calc::ListedCodes();
    // savescdj's answer is carried out of the lambda in this variable. It may be read only after
    // runCommand has returned true; saved.ok then tells whether the prices were accepted, and
    // saved.message gives the reason if not.
    calc::PriceResult saved;
    if (!runCommand([&](DocSlot& d) {
          saved = calc::savescdj(d, prices, workProgress(main_, QStringLiteral("正在应用价格文件……"), caption()), listed);
        }, QStringLiteral("应用价格文件失败："), true)) {
      return;
    }
    if (!saved.ok) {
      QMessageBox::information(main_, caption(), saved.message);
      return;
    }
    // The number is that of the prices handed to savescdj, including those picked by hand. Codes
    // in plan.invalid are listed on a second line and are not part of it.
    QString message = QStringLiteral("应用价格文件成功！共更新[%1]条市场价格").arg(prices.size());
    if (!plan.invalid.isEmpty()) message += QStringLiteral("\n以下编号的价格不是数字，未采用：") + plan.invalid.join(QStringLiteral("、"));
    QMessageBox::information(main_, caption(), message);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(main_, caption(), QStringLiteral("应用价格文件失败：") + store::userMessage(e));
  }
}

void Fortb::applyWeightedPrices(const QString& path) {
  DocSlot& doc = AppState::instance().slot(slot());
  if (!doc.gcdb.isOpen()) return;
  // Changing the tab runs mainTabClicked through currentChanged, which sets the current grid and
  // shows the resource page before prices are applied to it. If that page is already current, the
  // signal does not come.
  SSTab1_0->setCurrentIndex(kResourcePage);
  fillFileBoxes();
  const QString name = QFileInfo(path).completeBaseName();
  {
    QSignalBlocker quiet(ImageCombo1[1]);
    // A file outside the listed folders has no entry in the box, so its name is added for display.
    // The addition lasts until fillFileBoxes next clears the list.
    if (ImageCombo1[1]->findText(name) < 0) ImageCombo1[1]->addItem(name);
    ImageCombo1[1]->setCurrentIndex(ImageCombo1[1]->findText(name));
  }
  drscjg(path);
}

void Fortb::drgcjg(const QString& path) {
  DocSlot& doc = AppState::instance().slot(slot());
  if (!doc.gcdb.isOpen()) return;
  if (!askFilePassword(main_, path)) return;
  QStringList codes;
  GridModel& grid = resourcePage_->grid12();
  // The codes come from the rows now in the grid, so the request covers what the page lists at
  // this moment and not necessarily every resource of the unit.
  for (int r = calc::ResourcePage::kHeaderRows; r < grid.rows(); ++r) codes << grid.text(r, calc::ResourcePage::kCode);
  try {
    calc::ProjectPrices taken;
    // The inner try covers only the reading of the other project, whose failure gets the
    // file-format message. Errors in saving to this project reach the outer catch and are reported
    // as a failed reference.
    try {
      taken = calc::pricesFromProject(doc, path, Keys::current().project, codes);
    } catch (const store::StoreError&) {
      showFormatMessage(main_, path);
      return;
    }
    calc::PriceResult saved;
    if (!runCommand([&](DocSlot& d) { saved = calc::savescdj(d, taken.prices); }, QStringLiteral("引用工程价格失败："), true)) return;
    if (!saved.ok) {
      QMessageBox::information(main_, caption(), saved.message);
      return;
    }
    QMessageBox::information(main_, caption(), calc::projectPricesMessage(int(taken.prices.size())));
  } catch (const store::StoreError& e) {
    QMessageBox::warning(main_, caption(), QStringLiteral("引用工程价格失败：") + store::userMessage(e));
  }
}

void Fortb::yyflwj(const QString& path) {
  DocSlot& doc = AppState::instance().slot(slot());
  if (!doc.gcdb.isOpen()) return;
  if (!askFilePassword(main_, path)) return;
  // Zero is passed on when the source has a single unit or its units cannot be read. The user is
  // asked only when there are at least two.
  int unit = 0;
  try {
    const std::vector<calc::SourceUnit> units = calc::rateUnits(path);
    if (units.size() > 1) {
      QStringList names;
      // An unnamed unit is offered under its id, so id 3 appears as 合同段3.
      for (const calc::SourceUnit& u : units) names << (u.name.isEmpty() ? QStringLiteral("合同段%1").arg(u.id) : u.name);
      bool ok = false;
      // The false argument makes the list non-editable, so the returned name is one of names and
      // indexOf cannot give -1. The names were added in the order of units, which is why the same
      // index can be used for both.
      const QString name = QInputDialog::getItem(main_, caption(), QStringLiteral("引用哪个合同段的费率:"), names, 0, false, &ok);
      if (!ok) return;
      unit = units[size_t(names.indexOf(name))].id;
    }
  } catch (const store::StoreError&) {
    // An unreadable file is reported by the reference itself.
  }
  // The calc:: prefix is needed: inside this class the bare name would find the method itself. The
  // other reference methods call their counterparts in the same way.
  const calc::ReferenceResult r = calc::yyflwj(doc, path, unit);
  if (!r.done) {
    showMessages(main_, r.messages);
    return;
  }
  ratePage_->setjjlb();
  // The figures follow the rates taken at once, the status bar's total with them.
  bringUpToDate();
}

void Fortb::saveflwj(const QString& path) {
  try {
    calc::saveflwj(AppState::instance().slot(slot()), path);
  } catch (const store::StoreError&) {
    QMessageBox::information(main_, caption(), QStringLiteral("保存费率文件失败！"));
  }
}

void Fortb::yyzjwj(const QString& path) {
  DocSlot& doc = AppState::instance().slot(slot());
  if (!doc.gcdb.isOpen()) return;
  if (!askFilePassword(main_, path)) return;
  // The reference methods share one pattern: project open, password given, reference made, then
  // either its messages or a refresh of the view concerned. Here that view is the lower pane,
  // which exists only once editing_ has been set.
  const calc::ReferenceResult r = calc::yyzjwj(doc, path);
  if (!r.done) return showMessages(main_, r.messages);
  if (editing_) editing_->refreshPane();
}

void Fortb::yybbwj(const QString& path) {
  DocSlot& doc = AppState::instance().slot(slot());
  if (!doc.gcdb.isOpen()) return;
  if (!askFilePassword(main_, path)) return;
  const calc::ReferenceResult r = calc::yybbwj(doc, path);
  if (!r.done) return showMessages(main_, r.messages);
  if (reportTab_) reportTab_->loadbb();
}

void Fortb::yyhzwj(const QString& path) {
  DocSlot& doc = AppState::instance().slot(slot());
  if (!doc.gcdb.isOpen()) return;
  if (!askFilePassword(main_, path)) return;
  const calc::ReferenceResult r = calc::yyhzwj(doc, path);
  if (!r.done) return showMessages(main_, r.messages);
  // The calculation comes before load(), so that the page reads figures worked out with the new
  // fee summary. The second argument extends it to every unit, as in openmbfile.
  bringUpToDate(false, true);
  feeSummaryPage_->load();
}

void Fortb::referencePrices() {
  const QString path = askProject(QStringLiteral("引用工程价格"));
  if (!path.isEmpty()) drgcjg(path);
}

void Fortb::referenceFeeSummary() {
  const QString path = askProject(QStringLiteral("引用工程取费"));
  if (!path.isEmpty()) yyhzwj(path);
}

void Fortb::referenceCommand() {
  const auto ask = [](const QString& title) {
    return xzwj({}, QStringLiteral("1"), folder("我的工程文件"), title, QStringLiteral("公路造价文件|*.qzgl|"), QStringLiteral("qzgl"),
                         QStringLiteral("qzgl"));
  };
  // The page is tested before the current grid because the report page leaves dqgrid as it was.
  // Coming from the resource page, dqgrid would still be 12, and a choice by grid alone would ask
  // for prices instead of a report file.
  const int page = SSTab1_0->currentIndex();
  if (page == kReportPage) {
    if (const QString path = ask(QStringLiteral("导入报表文件")); !path.isEmpty()) yybbwj(path);
  } else if (page == kRatePage) {
    if (const QString path = ask(QStringLiteral("导入费率文件")); !path.isEmpty()) yyflwj(path);
  } else {
    // mainTabClicked sets 12 for the resource page and 13 for the summary page; 6 belongs to the
    // sub-item fee sheet. Other grids have nothing to reference, and the command then does
    // nothing.
    switch (AppState::instance().dqgrid) {
      case 6:
        if (const QString path = ask(QStringLiteral("导入子目取费表")); !path.isEmpty()) yyzjwj(path);
        break;
      case 12: referencePrices(); break;
      case 13: referenceFeeSummary(); break;
      default: break;
    }
  }
}

namespace {

// The total of every unit of the project (their 总造价 rows), for the report of a change.
double projectTotal(const DocSlot& doc) {
  double total = 0;
  // Each matching row is converted with val and added: rows of 100 and 250.5 give 350.5. A unit
  // without such a row adds nothing, and a project with none gives 0.
  for (const store::Row& r : doc.gcdb.query(QStringLiteral("SELECT nr FROM gcxx WHERE bl = 'zzj'"))) total += val(r[0]);
  return total;
}

}  // namespace

void Fortb::openmbfile(const QString& path) {
  DocSlot& doc = AppState::instance().slot(slot());
  if (!doc.gcdb.isOpen()) return;
  const QString name = QFileInfo(path).completeBaseName();
  if (QMessageBox::question(main_, caption(),
                            QStringLiteral("是否用模板[%1]更换本工程的取费程序、费率、费用表和报表？更换后所有单位工程将重新计算。").arg(name),
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // The total before is that of every unit brought up to date, not a stale total of a unit not in use.
  if (!bringUpToDate(false, true)) return;
  double before = 0;
  // A cancelled calculation and a real failure both leave applyTemplate as a StoreError. This
  // flag, set inside the callback, is what lets the catch block tell them apart.
  bool cancelled = false;
  try {
    before = projectTotal(doc);
    if (!askFilePassword(main_, path)) return;
    // The template and the recalculation of every unit with it are one change: a failure leaves
    // the project as it was.
    calc::applyTemplate(doc, path, [this, &doc, &cancelled](const store::Database&) {
      // The callback runs while the template's change is still open, so the units are calculated
      // with the new fee side and can still be undone together with it. Without mstj1_ the
      // calculation gets an empty progress.
      cancelled = calc::bringEveryUnitUpToDate(doc, false, mstj1_ ? mstj1_->progress : calc::Progress(), unitsWatch(true)).cancelled;
      // Rolls the template back with the recalculation.
      if (cancelled) throw store::StoreError(calc::kCalculationCancelled);
    });
  } catch (const store::StoreError& e) {
    if (!cancelled) {
      QMessageBox::warning(main_, caption(), store::userMessage(e));
      return;
    }
    // Nothing of the template was kept: the figures are as current as they were, the rates those
    // the project holds.
    showStoredFigures();
    QMessageBox::information(main_, caption(), calc::kCalculationCancelled);
    return;
  }
  afterFeeSide();
  double after = before;
  try {
    // Read only after afterFeeSide, so that the sum is taken once the units have been brought up
    // to date again.
    after = projectTotal(doc);
  } catch (const store::StoreError&) {
    // The report then names no change of the total.
  }
  QMessageBox::information(main_, caption(),
                           QStringLiteral("已用模板[%1]更换工程模板，工程总造价由%2元变为%3元。")
                               .arg(name, formatNumber(before, doc.xsfmt), formatNumber(after, doc.xsfmt)));
}

// After the fee side was replaced: the window takes the settings and every unit is brought up to
// date (the unit in use last); the panes follow the computation's announcement.
void Fortb::afterFeeSide() {
  applyTabSettings();
  fillFileBoxes();
  if (reportTab_) {
    // The switches are set before the tree is loaded, so that loadbb works with the options of the
    // new settings. The fee pages below follow the same order, settings first and then load.
    reportTab_->applyOptionSwitches();
    reportTab_->loadbb();
  }
  for (calc::FeeTablePage* page : {otherFeePage_, feeSummaryPage_}) {
    page->applySettings();
    page->load();
  }
  bringUpToDate(false, true);
}

}  // namespace ostrel
