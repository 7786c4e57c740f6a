/*
 * Builds the form for the name, template path, kind and note of a report or folder, and hands the
 * entries back as text. The window caption is its only mode state: the prepare methods write it
 * and the mode tests read it back, so one of them should run before each exec(). OK calls the
 * accept callback, which can read the fields while the dialog is still open and decides whether it
 * closes. Choosing a template, from the list or through the file dialog, also fills in the name.
 */
#include "report/ui/reportpropertiesdialog.h"

#include "report/template/templatelookup.h"
#include "base/compute.h"
#include "base/ui/filedialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace ostrel::report {

namespace {

// Both new-mode captions contain this word and 报表属性 does not; isNewMode() rests on that, so a
// caption added to captionOf() has to keep the distinction.
const QString kNew = QStringLiteral("新建");

}  // namespace

Frmnew::Frmnew(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmnew"));
  setModal(true);
  setWindowTitle(captionOf(Mode::NewReport));

  Text1_0 = new QLineEdit(this);
  Text1_0->setObjectName(QStringLiteral("Text1_0"));
  Combb_0 = new QComboBox(this);
  Combb_0->setObjectName(QStringLiteral("Combb_0"));
  Combb_0->setEditable(true);
  // A typed path is taken through currentText() without being added to the list of template files.
  Combb_0->setInsertPolicy(QComboBox::NoInsert);
  Combb_0->setMinimumContentsLength(36);
  cmdex_0 = new QToolButton(this);
  cmdex_0->setObjectName(QStringLiteral("cmdex_0"));
  cmdex_0->setText(QStringLiteral("..."));
  cmdex_0->setToolTip(QStringLiteral("选择报表模板文件"));
  Combb_1 = new QComboBox(this);
  Combb_1->setObjectName(QStringLiteral("Combb_1"));
  Combb_1->setEditable(true);
  Combb_1->setInsertPolicy(QComboBox::NoInsert);
  Combb_1->addItem(QStringLiteral("5-公路报表"));
  Text1_1 = new QPlainTextEdit(this);
  Text1_1->setObjectName(QStringLiteral("Text1_1"));
  Text1_1->setTabChangesFocus(true);
  cmdex_1 = new QPushButton(QStringLiteral("确定"), this);
  cmdex_1->setObjectName(QStringLiteral("cmdex_1"));
  cmdex_1->setDefault(true);
  cmdex_2 = new QPushButton(QStringLiteral("取消"), this);
  cmdex_2->setObjectName(QStringLiteral("cmdex_2"));

  auto* grid = new QGridLayout;
  const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  grid->addWidget(label("名称"), 0, 0);
  grid->addWidget(Text1_0, 0, 1, 1, 2);
  grid->addWidget(label("报表模板"), 1, 0);
  grid->addWidget(Combb_0, 1, 1);
  grid->addWidget(cmdex_0, 1, 2);
  grid->addWidget(label("类型"), 2, 0);
  grid->addWidget(Combb_1, 2, 1, 1, 2);
  grid->addWidget(label("备注"), 3, 0, Qt::AlignTop);
  grid->addWidget(Text1_1, 3, 1, 1, 2);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(label("选择一个类似报表进行修改可以提高工作效率....."), 1);
  buttons->addWidget(cmdex_1);
  buttons->addWidget(cmdex_2);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  const QFont font(QStringLiteral("宋体"), 9);
  for (QWidget* w : findChildren<QWidget*>()) {
    if (qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
        qobject_cast<QPlainTextEdit*>(w)) {
      w->setFont(font);
    }
  }
  Combb_0->addItems(templateFiles());
  // Filling an empty combo box makes its first entry current, so index and text are cleared;
  // otherwise the first template would look chosen.
  Combb_0->setCurrentIndex(-1);
  Combb_0->setEditText(QString());

  // activated fires only for a choice made by the user, so the setEditText() calls in the prepare
  // methods leave the name alone.
  connect(Combb_0, &QComboBox::activated, this, [this](int index) {
    Text1_0->setText(getfname(Combb_0->itemText(index)));
  });
  connect(cmdex_0, &QToolButton::clicked, this, &Frmnew::chooseTemplateFile);
  connect(cmdex_1, &QPushButton::clicked, this, [this] {
    // Without a callback OK just closes as accepted; a callback answering false keeps the dialog
    // open with the entries as typed.
    if (!accept || accept()) done(QDialog::Accepted);
  });
  connect(cmdex_2, &QPushButton::clicked, this, &QDialog::reject);
}

QString Frmnew::captionOf(Mode mode) {
  switch (mode) {
    case Mode::NewFolder: return QStringLiteral("新建文件夹");
    case Mode::NewReport: return QStringLiteral("新建报表");
    case Mode::Properties: break;
  }
  return QStringLiteral("报表属性");
}

bool Frmnew::isNewMode() const { return windowTitle().contains(kNew); }

bool Frmnew::isFolderMode() const { return windowTitle() == captionOf(Mode::NewFolder); }

void Frmnew::prepareNew(Mode mode, int zblx) {
  Text1_0->clear();
  Combb_0->setEditText(QString());
  // zblx counts from 1 and the list from 0: with the one entry the constructor adds, 1 selects
  // index 0, while 0 or 2 fails the test and leaves the former choice.
  if (mode == Mode::NewFolder && zblx >= 1 && zblx <= Combb_1->count()) Combb_1->setCurrentIndex(zblx - 1);
  setWindowTitle(captionOf(mode));
}

void Frmnew::prepareProperties(const QString& name, const QString& path, const QString& note) {
  Text1_0->setText(name);
  Combb_0->setEditText(path);
  Text1_1->setPlainText(note);
  setWindowTitle(captionOf(Mode::Properties));
}

QString Frmnew::name() const { return Text1_0->text(); }
QString Frmnew::templatePath() const { return Combb_0->currentText(); }
QString Frmnew::kindText() const { return Combb_1->currentText(); }
QString Frmnew::note() const { return Text1_1->toPlainText(); }

// The chosen file is stored where it is: a template elsewhere on the machine is opened there.
void Frmnew::chooseTemplateFile() {
  const QString path = xzwj(QString(), QStringLiteral("1"), templateFolder(), QStringLiteral("打开报表文件"),
                                     QStringLiteral("报表文件|*.glbb|"), QStringLiteral("glbb"), QStringLiteral("glbb"));
  // An empty path leaves name and template as they were.
  if (path.isEmpty()) return;
  Text1_0->setText(getfname(path));
  Combb_0->setEditText(storedTemplatePath(path));
}

}  // namespace ostrel::report
