/*
 * Shows and edits one rich-text page of the project in a text box under its own toolbar. In edit
 * mode the box holds the stored text with its variable markers; in view mode it is read-only and
 * the markers are replaced by the project's values. Loading therefore depends on the mode, and
 * saving belongs to edit mode, since it stores whatever the box holds. The document's modified
 * flag links loading, saving and opening templates with the question asked before another page is
 * shown.
 */
#include "report/ui/richpageeditor.h"

#include "base/ui/filedialog.h"
#include "report/richtext/richpage.h"
#include "report/richtext/rtfreader.h"
#include "report/richtext/rtfwriter.h"
#include "store/fileerrors.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocumentWriter>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace ostrel::report {

namespace {

QString caption() { return QGuiApplication::applicationDisplayName(); }

// Page templates: RTF as word processors write it, or the program's own rich text (HTML).
const QString kTemplateFilter = QStringLiteral("Word模板|*.rtf|页面模板|*.html|");

}  // namespace

RichPageEditor::RichPageEditor(DocSlot& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  setObjectName(QStringLiteral("RichPageEditor"));
  bar_ = new QToolBar(this);
  bar_->setObjectName(QStringLiteral("ABar1_4"));
  bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  addTool("butset", "新建", "切换到编辑状态", true);
  addTool("butword", "导出WORD文档", "导出WORD文档");
  editTools_ << bar_->addSeparator();
  editTools_ << addTool("butopen", "打开模板", "打开模板文件");
  editTools_ << addTool("butsave", "保存", "保存模板文件");
  editTools_ << addTool("butsaveas", "另存模板文件", "另存模板文件");
  editTools_ << bar_->addSeparator();
  butfont = new QFontComboBox(this);
  butfont->setObjectName(QStringLiteral("butfont"));
  butfont->setToolTip(QStringLiteral("设置字体"));
  butsize = new QComboBox(this);
  butsize->setObjectName(QStringLiteral("butsize"));
  butsize->setToolTip(QStringLiteral("设置字号"));
  // Editable so that a size outside the list can be typed; the handler below checks what was
  // entered.
  butsize->setEditable(true);
  for (int s : {6, 8, 9, 11}) butsize->addItem(QString::number(s));
  for (int s = 10; s <= 48; s += 2) butsize->addItem(QString::number(s));
  butbl = new QComboBox(this);
  butbl->setObjectName(QStringLiteral("butbl"));
  butbl->setToolTip(QStringLiteral("插入变量"));
  butbl->setMinimumContentsLength(12);
  // addWidget returns the action that stands for the widget in the toolbar. Visibility has to be
  // set on that action, so it is the action that joins the edit tools.
  editTools_ << bar_->addWidget(butfont) << bar_->addWidget(butsize) << bar_->addWidget(butbl);
  editTools_ << addTool("butbold", "粗体", "设置粗体", true);
  editTools_ << addTool("butxt", "斜体", "设置斜体", true);
  editTools_ << addTool("butunder", "下划线", "设置下划线", true);
  editTools_ << bar_->addSeparator();
  editTools_ << addTool("butleft", "左对齐", "左对齐", true);
  editTools_ << addTool("butmid", "居中", "居中", true);
  editTools_ << addTool("butright", "右对齐", "右对齐", true);

  RBox1 = new QTextEdit(this);
  RBox1->setObjectName(QStringLiteral("RBox1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar_);
  layout->addWidget(RBox1, 1);

  // textActivated comes from a choice by the user, not from a value set in code. Merging a format
  // that carries just the family leaves size, weight and the other properties of the selection as
  // they are.
  connect(butfont, &QFontComboBox::textActivated, this, [this](const QString& family) {
    QTextCharFormat f;
    f.setFontFamilies({family});
    RBox1->mergeCurrentCharFormat(f);
  });
  connect(butsize, &QComboBox::textActivated, this, [this](const QString& size) {
    bool ok = false;
    const double points = size.toDouble(&ok);
    // Text that is not a number, zero and negative sizes are ignored, and the format stays
    // unchanged.
    if (!ok || points <= 0) return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    RBox1->mergeCurrentCharFormat(f);
  });
  connect(butbl, &QComboBox::textActivated, this, &RichPageEditor::insertVariable);
  connect(RBox1, &QTextEdit::cursorPositionChanged, this, &RichPageEditor::showFormat);
  // Comes last because it needs the filled tool table, the list of edit tools and the text box.
  setEditing(false);
}

// The name is both the object name and the key in tools_, and onTool branches on it, so the three
// must agree. The action reports through triggered, which setChecked does not emit; setEditing and
// showFormat can therefore tick buttons without running their commands.
QAction* RichPageEditor::addTool(const char* name, const char* text, const char* tip, bool checkable) {
  QAction* a = bar_->addAction(QString::fromUtf8(text));
  const QString toolName = QString::fromLatin1(name);
  a->setObjectName(toolName);
  a->setToolTip(QString::fromUtf8(tip));
  a->setCheckable(checkable);
  connect(a, &QAction::triggered, this, [this, toolName] { onTool(toolName); });
  tools_.insert(toolName, a);
  return a;
}

// The check state of butset is itself the mode; there is no separate flag to keep in step.
bool RichPageEditor::editing() const { return tools_.value(QStringLiteral("butset"))->isChecked(); }

// Switches the tools and the read-only state but not the text. The caller has to load the page in
// the matching form afterwards.
void RichPageEditor::setEditing(bool on) {
  tools_.value(QStringLiteral("butset"))->setChecked(on);
  for (QAction* a : editTools_) a->setVisible(on);
  tools_.value(QStringLiteral("butword"))->setVisible(!on);
  RBox1->setReadOnly(!on);
}

// Fills the list with entries made of a variable's name, a long dash and its description.
// insertVariable cuts the name off at that dash, so the separator must be the same in both places.
// The list is cleared first, so that calling this again does not double the entries.
void RichPageEditor::loadVariables() {
  butbl->clear();
  try {
    for (const char* group : {"0103", "0104"}) {
      for (const store::Row& row : doc_.gcdb.query(QStringLiteral("SELECT bl, mc FROM gcxx WHERE syid=? ORDER BY rowid"),
                                                   {QString::fromLatin1(group)})) {
        butbl->addItem(row[0].toString() + QStringLiteral("—") + row[1].toString());
      }
    }
    for (const store::Row& row : doc_.gcdb.query(QStringLiteral("SELECT bl, mc FROM xtbl ORDER BY rowid"))) {
      if (!row[0].toString().isEmpty()) butbl->addItem(row[0].toString() + QStringLiteral("—") + row[1].toString());
    }
  } catch (const store::StoreError&) {
    // A project without these tables offers no variables.
  }
}

// Tells whether the text in the box may be replaced. Without edit mode or without changes it
// agrees at once; answering No also agrees and leaves the changes to be overwritten.
bool RichPageEditor::maySwitch() {
  if (!editing() || !RBox1->document()->isModified()) return true;
  const auto answer = QMessageBox::question(this, caption(), QStringLiteral("当前页已修改，是否保存？"),
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Cancel) return false;
  // A save that fails counts as a refusal, so the unsaved text stays in the box.
  if (answer == QMessageBox::Yes) return savePage();
  return true;
}

bool RichPageEditor::showPage(const QString& name) {
  // The question comes before page_ changes, because savePage writes under page_ and would
  // otherwise store the old text under the new name. False means that the user stayed on the
  // current page or that saving it failed; a problem in loading the new one is reported by loadrtf
  // and still gives true.
  if (name != page_ && !maySwitch()) return false;
  page_ = name;
  loadrtf(editing() ? 0 : 1);
  return true;
}

// Mode 1 loads the page for viewing with its markers filled; any other mode loads the text as
// stored, for editing.
void RichPageEditor::loadrtf(int mode) {
  RichPageRow row;
  try {
    row = richPageRow(doc_.gcdb, page_);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), store::userMessage(e));
    return;
  }
  if (!row.found) return;
  QString text = richPageText(row.nr, row.path, page_);
  if (mode == 1) {
    const store::Database& db = doc_.gcdb;
    // The filled text goes into the box alone; the stored page keeps its markers.
    text = fillMarkers(text, [&db](const QString& name) { return projectVariable(db, name); });
  }
  RBox1->setHtml(text);
  // Freshly loaded text counts as unmodified, so that maySwitch asks only after a real change.
  RBox1->document()->setModified(false);
  RBox1->moveCursor(QTextCursor::Start);
}

bool RichPageEditor::savePage() {
  try {
    // A false result is passed on without a message, and the modified flag stays set, so the text
    // still counts as unsaved.
    if (!storeRichPage(doc_.gcdb, page_, RBox1->toHtml())) return false;
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), QStringLiteral("未能保存：") + store::userMessage(e));
    return false;
  }
  RBox1->document()->setModified(false);
  return true;
}

// Writes the box as it stands. The toolbar offers this in view mode, where the markers are already
// filled, so the exported document carries values.
bool RichPageEditor::exportOdf(const QString& path) {
  QTextDocumentWriter writer(path, "odf");
  if (!writer.write(RBox1->document())) {
    QMessageBox::warning(this, caption(), QStringLiteral("不能写入文件：") + path);
    return false;
  }
  return true;
}

bool RichPageEditor::openTemplate(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    QMessageBox::warning(this, caption(), QStringLiteral("不能读取文件：") + path);
    return false;
  }
  const QByteArray data = f.readAll();
  // A file named .rtf, in any letter case, must really contain RTF. Files with another suffix are
  // not refused here and go on to templateText.
  if (!isRtf(data) && QFileInfo(path).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0) {
    QMessageBox::warning(this, caption(), QStringLiteral("对不起！当前[") + QFileInfo(path).fileName() +
                                              QStringLiteral("]文件不是RTF文件！"));
    return false;
  }
  RBox1->setHtml(templateText(data, Qt::WhiteSpacePre));
  // The template is in the box but not yet in the project. Marking it modified makes maySwitch
  // offer to save it before another page is shown.
  RBox1->document()->setModified(true);
  RBox1->moveCursor(QTextCursor::Start);
  return true;
}

bool RichPageEditor::saveTemplate(const QString& path) {
  // The suffix chooses the format: .htm and .html, in any letter case, write HTML, and everything
  // else writes RTF.
  const bool html = QFileInfo(path).suffix().startsWith(QLatin1String("htm"), Qt::CaseInsensitive);
  QSaveFile f(path);
  // QSaveFile writes to a temporary file and replaces the target at commit. The chain stops at the
  // first failure, so a failed open or write never reaches commit and an existing file keeps its
  // contents.
  const bool written = f.open(QIODevice::WriteOnly) &&
                       f.write(html ? RBox1->toHtml().toUtf8() : writeRtf(*RBox1->document())) >= 0 && f.commit();
  if (!written) QMessageBox::warning(this, caption(), QStringLiteral("不能写入文件：") + path);
  return written;
}

// Puts the marker for the chosen entry at the cursor, replacing a selection: an entry "abc—Name"
// inserts <#abc#>. An entry without the dash is ignored.
void RichPageEditor::insertVariable(const QString& entry) {
  const int dash = entry.indexOf(QStringLiteral("—"));
  if (dash < 0) return;
  RBox1->textCursor().insertText(QStringLiteral("<#") + entry.left(dash) + QStringLiteral("#>"));
}

void RichPageEditor::onTool(const QString& name) {
  QTextEdit* box = RBox1;
  if (name == QLatin1String("butset")) {
    const bool entering = tools_.value(name)->isChecked();
    if (!entering && !maySwitch()) {
      tools_.value(name)->setChecked(true);
      return;
    }
    setEditing(entering);
    loadrtf(entering ? 0 : 1);
  } else if (name == QLatin1String("butword")) {
    // The page's name with its extension: the bare name is the folder of the page's templates.
    const QString path = xzwj(page_ + QStringLiteral(".odt"), QStringLiteral("0"), richPageFolder(),
                                       QStringLiteral("另存为Word文档"), QStringLiteral("ODF文档|*.odt|"),
                                       QStringLiteral("odt"), QStringLiteral("odt"));
    if (!path.isEmpty()) exportOdf(path);
  } else if (name == QLatin1String("butopen")) {
    const QString path = xzwj(QString(), QStringLiteral("1"), richPageFolder(), QStringLiteral("打开Word模板"),
                                       kTemplateFilter, QStringLiteral("rtf"), QStringLiteral("html"));
    if (!path.isEmpty()) openTemplate(path);
  } else if (name == QLatin1String("butsave")) {
    savePage();
  } else if (name == QLatin1String("butsaveas")) {
    const QString path = xzwj(page_ + QStringLiteral(".rtf"), QStringLiteral("0"), richPageFolder(),
                                       QStringLiteral("另存为Word模板"), kTemplateFilter, QStringLiteral("rtf"),
                                       QStringLiteral("html"));
    if (!path.isEmpty()) saveTemplate(path);
  } else if (name == QLatin1String("butbold")) {
    QTextCharFormat f;
    // The click has already toggled the button when this runs, so its check state is the format
    // wanted.
    f.setFontWeight(tools_.value(name)->isChecked() ? QFont::Bold : QFont::Normal);
    box->mergeCurrentCharFormat(f);
  } else if (name == QLatin1String("butxt")) {
    QTextCharFormat f;
    f.setFontItalic(tools_.value(name)->isChecked());
    box->mergeCurrentCharFormat(f);
  } else if (name == QLatin1String("butunder")) {
    QTextCharFormat f;
    f.setFontUnderline(tools_.value(name)->isChecked());
    box->mergeCurrentCharFormat(f);
  } else if (name == QLatin1String("butleft")) {
    box->setAlignment(Qt::AlignLeft);
    // The three alignment buttons toggle independently, and clicking the one already ticked would
    // untick it. Reading the state back from the paragraph leaves the right one ticked.
    showFormat();
  } else if (name == QLatin1String("butmid")) {
    box->setAlignment(Qt::AlignHCenter);
    showFormat();
  } else if (name == QLatin1String("butright")) {
    box->setAlignment(Qt::AlignRight);
    showFormat();
  }
}

// Brings the toolbar in line with the text at the cursor. It runs on each cursor move and after an
// alignment command.
void RichPageEditor::showFormat() {
  const QTextCharFormat f = RBox1->currentCharFormat();
  // Weights above bold tick the button too, while demi-bold does not.
  tools_.value(QStringLiteral("butbold"))->setChecked(f.fontWeight() >= QFont::Bold);
  tools_.value(QStringLiteral("butxt"))->setChecked(f.fontItalic());
  tools_.value(QStringLiteral("butunder"))->setChecked(f.fontUnderline());
  const Qt::Alignment a = RBox1->alignment();
  tools_.value(QStringLiteral("butleft"))->setChecked(a.testFlag(Qt::AlignLeft));
  tools_.value(QStringLiteral("butmid"))->setChecked(a.testFlag(Qt::AlignHCenter));
  tools_.value(QStringLiteral("butright"))->setChecked(a.testFlag(Qt::AlignRight));
  // Both boxes are silenced until the end of the method, so that showing a format is not taken for
  // a choice and applied to the text.
  const QSignalBlocker quietFont(butfont);
  const QSignalBlocker quietSize(butsize);
  const QStringList families = f.fontFamilies().toStringList();
  // Text without a family or point size of its own leaves the box showing its previous value.
  if (!families.isEmpty()) butfont->setCurrentFont(QFont(families.first()));
  if (f.fontPointSize() > 0) butsize->setCurrentText(QString::number(f.fontPointSize()));
}

}  // namespace ostrel::report
