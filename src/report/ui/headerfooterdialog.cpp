/*
 * Edits the page header and footer settings of a document in place. The widgets write their
 * changes straight into doc_.ymset: slots 0 to 5 hold the texts, 6 the logo's alignment, 7 its
 * place, 8 the picture and 9 the line switch. accept() stores the array through the document's
 * database, while reject() copies back before_, the state on opening. The dialog keeps a
 * reference, so the document must outlive it.
 */
#include "report/ui/headerfooterdialog.h"

#include "report/layout/pageframe.h"
#include "report/layout/ymsettings.h"
#include "base/ui/dialogbuttons.h"
#include "store/fileerrors.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ostrel::report {

// before_ is copied in the initializer list, ahead of the defaults filled in below, so Cancel also
// turns those slots back to empty.
Frmsetym::Frmsetym(DocSlot& doc, QWidget* parent) : QDialog(parent), doc_(doc), before_(doc.ymset) {
  setObjectName(QStringLiteral("Frmsetym"));
  setWindowTitle(QStringLiteral("设置页眉页脚"));
  std::array<QString, 10>& ym = doc_.ymset;
  // Empty slots get the values the widgets will show: left, header, and lines on. Without the last
  // one an empty slot 9 would show as unchecked, since only the text 1 counts as on.
  if (ym[6].isEmpty()) ym[6] = QStringLiteral("0");
  if (ym[7].isEmpty()) ym[7] = QStringLiteral("0");
  if (ym[9].isEmpty()) ym[9] = QStringLiteral("1");

  auto* texts = new QGridLayout;
  texts->addWidget(new QLabel(QStringLiteral("页眉:"), this), 0, 0, 1, 3);
  texts->addWidget(new QLabel(QStringLiteral("页脚:"), this), 2, 0, 1, 3);
  // Boxes 0 to 2 go into grid row 1 under the header caption, 3 to 5 into row 3 under the footer
  // caption. Box 4, for example, lands in row 3, column 1.
  for (int i = 0; i < 6; ++i) {
    Text1[i] = new QPlainTextEdit(ym[static_cast<size_t>(i)], this);
    Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    Text1[i]->setFixedHeight(60);
    texts->addWidget(Text1[i], i < 3 ? 1 : 3, i % 3);
    connect(Text1[i], &QPlainTextEdit::textChanged, this, [this, i] { doc_.ymset[static_cast<size_t>(i)] = Text1[i]->toPlainText(); });
  }

  auto* alignBox = new QGroupBox(QStringLiteral("对齐:"), this);
  auto* alignLayout = new QHBoxLayout(alignBox);
  auto* alignGroup = new QButtonGroup(this);
  const char* aligns[3] = {"向左", "居中", "向右"};
  for (int i = 0; i < 3; ++i) {
    Option1[i] = new QRadioButton(QString::fromUtf8(aligns[i]), alignBox);
    Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    alignGroup->addButton(Option1[i], i);
    alignLayout->addWidget(Option1[i]);
  }
  // button() returns null for an id outside the group, so a stored 5 checks nothing and stays in
  // the slot until a button is clicked. Text that is no number counts as 0, the left button.
  if (QAbstractButton* b = alignGroup->button(ym[6].toInt())) b->setChecked(true);
  // The button's id is the stored value, so the order of the captions is part of the data: a click
  // on the right-hand choice writes 2.
  connect(alignGroup, &QButtonGroup::idClicked, this, [this](int id) { doc_.ymset[6] = QString::number(id); });

  auto* placeBox = new QGroupBox(QStringLiteral("位置:"), this);
  auto* placeLayout = new QHBoxLayout(placeBox);
  auto* placeGroup = new QButtonGroup(this);
  const char* places[2] = {"页眉", "页脚"};
  for (int i = 0; i < 2; ++i) {
    Option2[i] = new QRadioButton(QString::fromUtf8(places[i]), placeBox);
    Option2[i]->setObjectName(QStringLiteral("Option2_%1").arg(i));
    placeGroup->addButton(Option2[i], i);
    placeLayout->addWidget(Option2[i]);
  }
  if (QAbstractButton* b = placeGroup->button(ym[7].toInt())) b->setChecked(true);
  connect(placeGroup, &QButtonGroup::idClicked, this, [this](int id) { doc_.ymset[7] = QString::number(id); });

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(160, 80);
  Image1->setFrameShape(QFrame::Box);
  Image1->setAlignment(Qt::AlignCenter);
  cmdex0 = new QPushButton(QStringLiteral("链接图标"), this);
  cmdex0->setObjectName(QStringLiteral("cmdex_0"));
  cmdex3 = new QPushButton(QStringLiteral("删除图标"), this);
  cmdex3->setObjectName(QStringLiteral("cmdex_3"));
  Check1 = new QCheckBox(QStringLiteral("显示分格线"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setChecked(ym[9] == QLatin1String("1"));
  connect(Check1, &QCheckBox::toggled, this, [this](bool on) { doc_.ymset[9] = on ? QStringLiteral("1") : QStringLiteral("0"); });
  connect(cmdex0, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择图象"), QString(),
                                                      QStringLiteral("图象 (*.bmp *.ico *.jpg *.jpeg *.png *.BMP *.ICO *.JPG *.JPEG)"));
    // An empty name means the file dialog was cancelled; the logo stays as it was.
    if (!file.isEmpty()) setLogo(file);
  });
  connect(cmdex3, &QPushButton::clicked, this, [this] {
    // Removal is recorded as 0 in the slot, not as an empty text; the picture file itself is not
    // touched.
    doc_.ymset[8] = QStringLiteral("0");
    showLogo();
  });
  showLogo();

  auto* logoRow = new QHBoxLayout;
  logoRow->addWidget(alignBox);
  logoRow->addWidget(placeBox);
  logoRow->addWidget(Image1);
  auto* logoButtons = new QVBoxLayout;
  logoButtons->addWidget(cmdex0);
  logoButtons->addWidget(cmdex3);
  logoRow->addLayout(logoButtons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(texts);
  layout->addLayout(logoRow);
  layout->addWidget(Check1);
  layout->addWidget(okCancelButtons(this));
}

// A missing path and a folder both fail the test and leave the old logo in place. Slot 8 receives
// what storedLogoPath makes of the name, so it must be read through logoFile, as showLogo does,
// and not be opened directly.
void Frmsetym::setLogo(const QString& file) {
  if (!QFileInfo(file).isFile()) {
    QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), QStringLiteral("当前图象文件不存在!"));
    return;
  }
  doc_.ymset[8] = storedLogoPath(file);
  showLogo();
}

void Frmsetym::showLogo() {
  const QString file = logoFile(doc_.ymset[8]);
  const QPixmap picture(file);
  // A file that cannot be read as a picture gives a null pixmap. The preview is then blank, but
  // the slot keeps its value.
  if (file.isEmpty() || picture.isNull()) {
    Image1->clear();
    return;
  }
  // Four pixels less in each direction leave room for the frame: the label's 160 by 80 becomes 156
  // by 76, and a square picture of 312 pixels is shown at 76 by 76.
  Image1->setPixmap(picture.scaled(Image1->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// When storing throws a StoreError, the dialog stays open and the edits remain in ymset, so the
// user can try OK again or cancel.
void Frmsetym::accept() {
  try {
    storeYmset(doc_.gcdb, doc_.ymset);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), QStringLiteral("页眉页脚设置未能保存：") + store::userMessage(e));
    return;
  }
  QDialog::accept();
}

// QDialog also comes here on Escape and on the window's close button, so both undo the edits as
// Cancel does.
void Frmsetym::reject() {
  doc_.ymset = before_;
  QDialog::reject();
}

}  // namespace ostrel::report
