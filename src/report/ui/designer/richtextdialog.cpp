/*
 * Shows one text in an editor with a tool bar and gives it back as HTML. Control runs both ways
 * between the two: a tool merges a format holding just its own property into the text, and the
 * editor's format signal makes showFormat set the tools to what stands at the cursor. The caller's
 * string is not changed; html() reads the editor when asked.
 */
#include "report/ui/designer/richtextdialog.h"

#include "base/ui/dialogbuttons.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace ostrel::report {

RichTextDialog::RichTextDialog(const QString& html, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("RichTextDialog"));
  setWindowTitle(QStringLiteral("编辑富文本"));
  resize(640, 420);
  box_ = new QTextEdit(this);
  box_->setObjectName(QStringLiteral("richText"));
  box_->setAcceptRichText(true);
  // Text without markup goes in as plain text so that its line breaks stay; read as HTML they
  // would collapse into spaces.
  if (Qt::mightBeRichText(html)) {
    box_->setHtml(html);
  } else {
    box_->setPlainText(html);
  }
  tools_ = new QToolBar(this);
  tools_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Each apply function sets one property in an empty format, so the merge leaves the others
  // alone: bold over text of mixed sizes keeps the sizes. The action is connected by triggered,
  // which setChecked does not emit, so showFormat can set the tools without formatting the text
  // again.
  const auto format = [this](const char* name, const char* text, auto&& apply) {
    QAction* a = tools_->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, apply](bool on) {
      QTextCharFormat f;
      apply(f, on);
      box_->mergeCurrentCharFormat(f);
    });
    return a;
  };
  format("bold", "粗体", [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
  format("italic", "斜体", [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
  format("underline", "下划线", [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
  size_ = new QComboBox(this);
  size_->setObjectName(QStringLiteral("size"));
  size_->setEditable(true);
  for (double s : {8.0, 9.0, 10.0, 10.5, 11.0, 12.0, 14.0, 16.0, 18.0, 20.0, 22.0, 24.0, 28.0, 36.0}) size_->addItem(QString::number(s));
  tools_->addWidget(size_);
  connect(size_, &QComboBox::textActivated, this, [this](const QString& text) {
    const double points = text.toDouble();
    if (points <= 0) return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    box_->mergeCurrentCharFormat(f);
  });
  QAction* color = tools_->addAction(QStringLiteral("颜色"));
  color->setObjectName(QStringLiteral("color"));
  connect(color, &QAction::triggered, this, [this] {
    const QColor c = QColorDialog::getColor(box_->textColor(), this, QStringLiteral("文字颜色"));
    // An invalid colour means the colour dialog was cancelled.
    if (!c.isValid()) return;
    QTextCharFormat f;
    f.setForeground(c);
    box_->mergeCurrentCharFormat(f);
  });
  tools_->addSeparator();
  // Alignment belongs to whole paragraphs, not to characters, so it bypasses the format merge.
  // These actions are not checkable and showFormat does not follow them.
  const auto align = [this](const char* name, const char* text, Qt::Alignment a) {
    QAction* action = tools_->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, a] { box_->setAlignment(a); });
  };
  align("alignLeft", "左对齐", Qt::AlignLeft);
  align("alignCenter", "居中", Qt::AlignHCenter);
  align("alignRight", "右对齐", Qt::AlignRight);
  connect(box_, &QTextEdit::currentCharFormatChanged, this, &RichTextDialog::showFormat);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tools_);
  layout->addWidget(box_, 1);
  layout->addWidget(okCancelButtons(this));
  // The text was loaded before the signal was connected, so the tools are set once by hand.
  showFormat();
}

RichTextDialog::~RichTextDialog() {
  // The tool bar goes after this part of the dialog: its size box, losing the focus then, must not
  // reach the dialog any more, nor the text box's format signals.
  size_->disconnect();
  box_->disconnect(this);
}

QString RichTextDialog::html() const { return box_->toHtml(); }

// Finds the actions by the object names given in the constructor; a name changed in one place
// alone would make findChild return null here.
void RichTextDialog::showFormat() {
  const QTextCharFormat f = box_->currentCharFormat();
  tools_->findChild<QAction*>(QStringLiteral("bold"))->setChecked(f.fontWeight() >= QFont::Bold);
  tools_->findChild<QAction*>(QStringLiteral("italic"))->setChecked(f.fontItalic());
  tools_->findChild<QAction*>(QStringLiteral("underline"))->setChecked(f.fontUnderline());
  // The point size is 0 when the format sets none; the editor's own font size is shown then.
  const double points = f.fontPointSize() > 0 ? f.fontPointSize() : box_->font().pointSizeF();
  size_->setEditText(QString::number(points));
}

}  // namespace ostrel::report
