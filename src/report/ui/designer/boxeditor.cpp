/*
 * Fills a column of input widgets from one box of a report design and turns what the user enters
 * back into edits of that design. Loading runs from the design to the widgets with loading_ set,
 * which keeps the widgets' own signals from writing back. Storing runs the other way: a copy of
 * the box is read from the widgets, compared with the stored one and set only when it differs,
 * after which changed is emitted. Colours, picture bytes and the font family live in members
 * beside the widgets, so these must be up to date before a store begins.
 */
#include "report/ui/designer/boxeditor.h"

#include "report/ui/designer/richtextdialog.h"
#include "base/programfolder.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace ostrel::report {

namespace {

// Lengths are in centimetres, from 0 to max with two decimals; one step of the arrows is 0.1 cm, a
// millimetre.
QDoubleSpinBox* lengthBox(QWidget* parent, double max = 100) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(0, max);
  box->setDecimals(2);
  box->setSingleStep(0.1);
  box->setSuffix(QStringLiteral(" cm"));
  return box;
}

QString kindText(BoxKind kind) {
  switch (kind) {
    case BoxKind::StaticText:
      return QStringLiteral("文本");
    case BoxKind::Memo:
      return QStringLiteral("综合文字（参数、系统变量）");
    case BoxKind::Field:
      return QStringLiteral("字段");
    case BoxKind::Picture:
      return QStringLiteral("图片");
    case BoxKind::Line:
      return QStringLiteral("线条");
    case BoxKind::RichText:
      return QStringLiteral("富文本");
  }
  // Reached only by a value outside the kinds above; the label is then empty.
  return {};
}

// A small square of the colour for a colour button (chequered white and grey when transparent).
QIcon swatch(const QColor& color) {
  QPixmap pixmap(14, 14);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  // An invalid QColor stands for transparent throughout this panel.
  if (color.isValid()) {
    painter.fillRect(pixmap.rect(), color);
  } else {
    // Two 7 by 7 grey squares, top left and bottom right, on the white ground give the chequer of
    // the 14 by 14 icon.
    painter.fillRect(QRect(0, 0, 7, 7), Qt::lightGray);
    painter.fillRect(QRect(7, 7, 7, 7), Qt::lightGray);
  }
  painter.setPen(Qt::darkGray);
  // drawRect with a one pixel pen covers one pixel more than the rectangle's width and height, so
  // 14 by 14 is reduced to 13 by 13 to keep the right and bottom edges inside the pixmap.
  painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
  return QIcon(pixmap);
}

}  // namespace

// Creates the widgets with their ranges and items first and connects them afterwards, so that
// setting them up stores nothing. The closing showSelection brings the widgets into line with the
// design's current selection.
BoxEditor::BoxEditor(Design& design, QWidget* parent) : QWidget(parent), design_(design) {
  setObjectName(QStringLiteral("BoxEditor"));
  auto* form = new QFormLayout(this);
  kind_ = new QLabel(this);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("boxName"));
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("boxText"));
  // Tab leaves the field instead of inserting a tab character, and leaving it is what stores the
  // text.
  text_->setTabChangesFocus(true);
  text_->setFixedHeight(text_->fontMetrics().lineSpacing() * 4 + 10);
  text_->setToolTip(QStringLiteral("[#名称#] 引用参数或字段，[#Sum(字段)#] 合计，[#PageNumber#] 页码，[#PageCount#] 总页数，[#Date#] 日期"));
  // QPlainTextEdit has no editingFinished signal; eventFilter watches for the loss of focus
  // instead.
  text_->installEventFilter(this);
  richText_ = new QPushButton(QStringLiteral("编辑富文本..."), this);
  richText_->setObjectName(QStringLiteral("boxRichText"));
  // Inside a dialog an auto-default button could be pressed by Enter typed in another field.
  richText_->setAutoDefault(false);
  data_ = new QComboBox(this);
  data_->setObjectName(QStringLiteral("boxData"));
  // Editable, so that a name which is neither a field nor a parameter of the template can still be
  // shown and typed.
  data_->setEditable(true);
  format_ = new QComboBox(this);
  format_->setObjectName(QStringLiteral("boxFormat"));
  format_->setEditable(true);
  format_->addItems({QString(), QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("0.000"), QStringLiteral("#,##0.00"),
                     QStringLiteral("0.00;;#"), QStringLiteral("0.000;;#")});
  picture_ = new QLineEdit(this);
  picture_->setObjectName(QStringLiteral("boxPicture"));
  pickPicture_ = new QPushButton(QStringLiteral("..."), this);
  pickPicture_->setAutoDefault(false);
  auto* pictureRow = new QHBoxLayout;
  pictureRow->addWidget(picture_, 1);
  pictureRow->addWidget(pickPicture_);
  left_ = lengthBox(this);
  top_ = lengthBox(this);
  width_ = lengthBox(this);
  height_ = lengthBox(this);
  left_->setObjectName(QStringLiteral("boxLeft"));
  top_->setObjectName(QStringLiteral("boxTop"));
  width_->setObjectName(QStringLiteral("boxWidth"));
  height_->setObjectName(QStringLiteral("boxHeight"));
  ownFont_ = new QCheckBox(QStringLiteral("单独字体"), this);
  family_ = new QFontComboBox(this);
  size_ = new QDoubleSpinBox(this);
  size_->setObjectName(QStringLiteral("boxFontSize"));
  size_->setRange(4, 72);
  size_->setDecimals(1);
  bold_ = new QCheckBox(QStringLiteral("粗体"), this);
  bold_->setObjectName(QStringLiteral("boxBold"));
  italic_ = new QCheckBox(QStringLiteral("斜体"), this);
  underline_ = new QCheckBox(QStringLiteral("下划线"), this);
  auto* styleRow = new QHBoxLayout;
  styleRow->addWidget(size_);
  styleRow->addWidget(bold_);
  styleRow->addWidget(italic_);
  styleRow->addWidget(underline_);
  hAlign_ = new QComboBox(this);
  hAlign_->setObjectName(QStringLiteral("boxHAlign"));
  // The item data carries the alignment code; loading finds the entry by it and read takes it
  // back, so the captions and their order may change freely.
  hAlign_->addItem(QStringLiteral("左"), Align::Left);
  hAlign_->addItem(QStringLiteral("中"), Align::Center);
  hAlign_->addItem(QStringLiteral("右"), Align::Right);
  vAlign_ = new QComboBox(this);
  vAlign_->addItem(QStringLiteral("上"), Align::Top);
  vAlign_->addItem(QStringLiteral("中"), Align::Middle);
  vAlign_->addItem(QStringLiteral("下"), Align::Bottom);
  auto* alignRow = new QHBoxLayout;
  alignRow->addWidget(hAlign_);
  alignRow->addWidget(vAlign_);
  wrap_ = new QCheckBox(QStringLiteral("自动换行"), this);
  auto* borderRow = new QHBoxLayout;
  // Left, top, right, bottom: the same order as the sides arrays in showSelection and read, which
  // pair borders_[i] with sides[i]. Change all three together.
  const char* sides[4] = {"左", "上", "右", "下"};
  for (int i = 0; i < 4; ++i) {
    borders_[i] = new QCheckBox(QString::fromUtf8(sides[i]), this);
    borderRow->addWidget(borders_[i]);
  }
  pen_ = new QDoubleSpinBox(this);
  pen_->setRange(0, 10);
  pen_->setDecimals(1);
  textColor_ = new QPushButton(QStringLiteral("文字颜色..."), this);
  textColor_->setObjectName(QStringLiteral("boxTextColor"));
  textColor_->setAutoDefault(false);
  fillColor_ = new QPushButton(QStringLiteral("填充颜色..."), this);
  fillColor_->setObjectName(QStringLiteral("boxFillColor"));
  fillColor_->setAutoDefault(false);
  transparent_ = new QCheckBox(QStringLiteral("透明"), this);
  transparent_->setObjectName(QStringLiteral("boxTransparent"));
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(textColor_);
  colorRow->addWidget(fillColor_);
  colorRow->addWidget(transparent_);
  bandHeight_ = lengthBox(this, 200);
  bandHeight_->setObjectName(QStringLiteral("bandHeight"));

  form->addRow(QStringLiteral("类型:"), kind_);
  form->addRow(QStringLiteral("名称:"), name_);
  form->addRow(QStringLiteral("文字:"), text_);
  form->addRow(QString(), richText_);
  form->addRow(QStringLiteral("字段/参数:"), data_);
  form->addRow(QStringLiteral("数据格式:"), format_);
  form->addRow(QStringLiteral("图片:"), pictureRow);
  form->addRow(QStringLiteral("左:"), left_);
  form->addRow(QStringLiteral("上:"), top_);
  form->addRow(QStringLiteral("宽:"), width_);
  form->addRow(QStringLiteral("高:"), height_);
  form->addRow(ownFont_, family_);
  form->addRow(QStringLiteral("字号:"), styleRow);
  form->addRow(QStringLiteral("对齐:"), alignRow);
  form->addRow(QString(), wrap_);
  form->addRow(QStringLiteral("边框:"), borderRow);
  form->addRow(QStringLiteral("线宽:"), pen_);
  form->addRow(QStringLiteral("颜色:"), colorRow);
  form->addRow(QStringLiteral("带区高度:"), bandHeight_);

  // editingFinished comes on Enter or when the focus leaves, so a typed name becomes one edit and
  // not one for each key.
  for (QLineEdit* e : {name_, picture_}) connect(e, &QLineEdit::editingFinished, this, &BoxEditor::apply);
  for (QComboBox* c : {data_, format_, hAlign_, vAlign_}) connect(c, &QComboBox::currentTextChanged, this, &BoxEditor::apply);
  // A font edit gives the box its own font.
  const auto fontEdited = [this] {
    // Without this check, loading a box that uses the template's font would tick ownFont_.
    if (loading_) return;
    // The tick would otherwise call apply through its own connection, before the call below.
    const QSignalBlocker quiet(ownFont_);
    ownFont_->setChecked(true);
    apply();
  };
  connect(family_, &QFontComboBox::currentFontChanged, this, [this, fontEdited](const QFont& font) {
    // Set before fontEdited, because read takes the family from familyName_ and not from the list.
    if (!loading_) familyName_ = font.family();
    fontEdited();
  });
  connect(size_, &QDoubleSpinBox::valueChanged, this, fontEdited);
  for (QCheckBox* c : {bold_, italic_, underline_}) connect(c, &QCheckBox::toggled, this, fontEdited);
  for (QDoubleSpinBox* s : {left_, top_, width_, height_, pen_}) {
    connect(s, &QDoubleSpinBox::valueChanged, this, &BoxEditor::apply);
  }
  for (QCheckBox* c : {ownFont_, wrap_, borders_[0], borders_[1], borders_[2], borders_[3]}) {
    connect(c, &QCheckBox::toggled, this, &BoxEditor::apply);
  }
  connect(richText_, &QPushButton::clicked, this, &BoxEditor::editRichText);
  connect(textColor_, &QPushButton::clicked, this, [this] { chooseColor(false); });
  connect(fillColor_, &QPushButton::clicked, this, [this] { chooseColor(true); });
  // Ticking drops the fill colour; unticking needs a valid one, so white is taken when there is
  // none.
  connect(transparent_, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_) return;
    if (on) {
      fillColorValue_ = QColor();
    } else if (!fillColorValue_.isValid()) {
      fillColorValue_ = QColor(Qt::white);
    }
    showColors();
    apply();
  });
  connect(bandHeight_, &QDoubleSpinBox::valueChanged, this, &BoxEditor::applyBandHeight);
  connect(pickPicture_, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择图象"), ProgramFolder::home(),
                                                      QStringLiteral("图象 (*.bmp *.ico *.jpg *.jpeg *.png)"));
    if (file.isEmpty()) return;
    const QByteArray png = pictureDataOf(file);
    if (png.isEmpty()) {
      QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), QStringLiteral("文件[%1]不是可以读取的图象").arg(file));
      return;
    }
    // The image goes into the template; a file named in the box would stand before it.
    pictureData_ = png;
    picture_->clear();
    // Changing the line edit from code emits no editingFinished, so the new picture has to be
    // stored here.
    apply();
  });
  showSelection({});
}

// Loads the panel from the design and changes nothing in it. A selected box decides the band
// itself; the band passed in counts only when no box is selected.
void BoxEditor::showSelection(const BandRef& band) {
  loading_ = true;
  band_ = band;
  ref_ = design_.selection.isEmpty() ? BoxRef{} : design_.selection.first();
  if (ref_.box >= 0) band_ = ref_.band;
  const Box* b = design_.box(ref_);
  // With no box selected the widgets are filled from a default Box, so no values of the previous
  // one stay behind.
  const Box shown = b ? *b : Box{};
  for (QWidget* w : findChildren<QWidget*>()) w->setEnabled(b != nullptr);
  bandHeight_->setEnabled(bandSection(design_.tmpl(), band_) != nullptr);
  kind_->setText(b ? kindText(shown.kind) : QStringLiteral("（未选择）"));
  name_->setText(shown.name);
  // A rich text is edited formatted, in its own window.
  text_->setPlainText(shown.kind == BoxKind::RichText ? QString() : shown.text);
  text_->setEnabled(b && shown.kind != BoxKind::RichText);
  richText_->setVisible(shown.kind == BoxKind::RichText);
  // Clearing and refilling the list changes its current text several times; loading_ keeps those
  // signals from storing a wrong name.
  data_->clear();
  for (const Field& f : design_.tmpl().grid.fields) data_->addItem(f.name);
  for (const Parameter& p : design_.tmpl().parameters) data_->addItem(p.name);
  // On an editable combo box this sets the text even when the list has no such entry.
  data_->setCurrentText(shown.dataName);
  format_->setCurrentText(shown.format);
  picture_->setText(shown.pictureFile);
  pictureData_ = shown.pictureData;
  picture_->setPlaceholderText(shown.pictureData.isEmpty() ? QString() : QStringLiteral("（图象已嵌入报表）"));
  left_->setValue(shown.left);
  top_->setValue(shown.top);
  width_->setValue(shown.width);
  height_->setValue(shown.height);
  // A box without its own font shows the template's font, with ownFont_ unticked.
  const ReportFont font = shown.font.value_or(design_.tmpl().font);
  ownFont_->setChecked(shown.font.has_value());
  family_->setCurrentFont(QFont(font.family));
  familyName_ = font.family;
  size_->setValue(font.size);
  bold_->setChecked(font.bold);
  italic_->setChecked(font.italic);
  underline_->setChecked(font.underline);
  // The low four bits of align hold the horizontal code and the next four the vertical one: 0x21
  // splits into 0x01 and 0x20. findData gives -1 for a code not in the list, which max turns into
  // the first entry, left or top.
  hAlign_->setCurrentIndex(std::max(0, hAlign_->findData(shown.align & 0x0f)));
  vAlign_->setCurrentIndex(std::max(0, vAlign_->findData(shown.align & 0xf0)));
  wrap_->setChecked(shown.wordWrap);
  const int sides[4] = {Side::Left, Side::Top, Side::Right, Side::Bottom};
  for (int i = 0; i < 4; ++i) borders_[i]->setChecked(shown.borderSides & sides[i]);
  pen_->setValue(shown.penWidth);
  textColorValue_ = shown.textColor;
  fillColorValue_ = shown.backColor;
  showColors();
  const Section* s = bandSection(design_.tmpl(), band_);
  bandHeight_->setValue(s ? s->height : 0);
  loading_ = false;
}

// Builds the edited box without touching the design. It starts from a copy, so what has no widget
// here, such as the formatted rich text, is carried over unchanged.
Box BoxEditor::read(const Box& from) const {
  Box b = from;
  // A name of blanks alone keeps the old name; otherwise the blanks around it are dropped.
  b.name = name_->text().trimmed().isEmpty() ? from.name : name_->text().trimmed();
  // For a rich text the field was loaded empty, so reading it back would wipe the box's text.
  if (b.kind != BoxKind::RichText) {
    b.text = text_->toPlainText();
    // A text given references shows their values.
    if (b.kind == BoxKind::StaticText && b.text.contains(QStringLiteral("[#"))) b.kind = BoxKind::Memo;
  }
  b.dataName = data_->currentText();
  b.format = format_->currentText();
  b.pictureFile = picture_->text();
  b.pictureData = pictureData_;
  b.left = left_->value();
  b.top = top_->value();
  b.width = width_->value();
  b.height = height_->value();
  // The family as loaded unless the user chose another (the list shows the nearest installed one).
  const ReportFont f{familyName_, size_->value(), bold_->isChecked(), italic_->isChecked(), underline_->isChecked()};
  // No font of its own means the box follows the template's font.
  b.font = ownFont_->isChecked() ? std::optional<ReportFont>(f) : std::nullopt;
  // Joins the two codes that showSelection took apart: 0x01 and 0x20 give 0x21.
  b.align = hAlign_->currentData().toInt() | vAlign_->currentData().toInt();
  b.wordWrap = wrap_->isChecked();
  const int sides[4] = {Side::Left, Side::Top, Side::Right, Side::Bottom};
  b.borderSides = 0;
  for (int i = 0; i < 4; ++i) {
    if (borders_[i]->isChecked()) b.borderSides |= sides[i];
  }
  b.penWidth = pen_->value();
  b.textColor = textColorValue_;
  b.backColor = fillColorValue_;
  return b;
}

// The common end of nearly all the widgets' signals. It reads the whole panel, whichever widget
// was changed, and does nothing while loading or when no box is shown.
void BoxEditor::apply() {
  if (loading_) return;
  const Box* b = design_.box(ref_);
  if (!b) return;
  const Box edited = read(*b);
  // A field that merely lost the focus gives an equal box and must not become an edit.
  if (edited == *b) return;
  // Kept and put back, so that the same boxes are selected after the edit, before changed tells
  // the listeners.
  const QList<BoxRef> selection = design_.selection;
  design_.setBox(ref_, edited);
  design_.selection = selection;
  emit changed();
}

void BoxEditor::applyBandHeight() {
  if (loading_) return;
  const Section* s = bandSection(design_.tmpl(), band_);
  // The band may no longer exist, and an unchanged height is not an edit.
  if (!s || s->height == bandHeight_->value()) return;
  const double h = bandHeight_->value();
  const BandRef band = band_;
  const QList<BoxRef> selection = design_.selection;
  // The section is looked up again in the template handed to the change, since s is a read-only
  // pointer taken beforehand.
  design_.change([&](Template& t) { bandSection(t, band)->height = h; });
  design_.selection = selection;
  emit changed();
}

bool BoxEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text_ && event->type() == QEvent::FocusOut) apply();
  // The event is passed on, so the text field still handles its loss of focus itself.
  return QWidget::eventFilter(watched, event);
}

// Edits the formatted text in a modal dialog; cancelling leaves the design as it is.
void BoxEditor::editRichText() {
  const Box* before = design_.box(ref_);
  if (!before || before->kind != BoxKind::RichText) return;
  RichTextDialog dialog(before->richText, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // While the dialog was open the panel may have stored its fields (focus left them): look again.
  const Box* b = design_.box(ref_);
  if (!b || b->kind != BoxKind::RichText) return;
  // The panel's fields are read along with the new text, so both end up in one edit.
  Box edited = read(*b);
  edited.richText = dialog.html();
  if (edited == *b) return;
  const QList<BoxRef> selection = design_.selection;
  design_.setBox(ref_, edited);
  design_.selection = selection;
  emit changed();
}

void BoxEditor::chooseColor(bool fill) {
  // A transparent fill has no colour to start from, so the dialog opens with white.
  const QColor current = fill ? (fillColorValue_.isValid() ? fillColorValue_ : QColor(Qt::white)) : textColorValue_;
  const QColor chosen = QColorDialog::getColor(current, this, fill ? QStringLiteral("填充颜色") : QStringLiteral("文字颜色"));
  // A cancelled dialog returns an invalid colour, which as a fill would mean transparent.
  if (!chosen.isValid()) return;
  (fill ? fillColorValue_ : textColorValue_) = chosen;
  // Choosing a fill colour also unticks the transparent box here.
  showColors();
  apply();
}

void BoxEditor::showColors() {
  // Without the blocker, setChecked would run the toggled handler, which calls this method again
  // and then apply.
  const QSignalBlocker quiet(transparent_);
  textColor_->setIcon(swatch(textColorValue_));
  fillColor_->setIcon(swatch(fillColorValue_));
  transparent_->setChecked(!fillColorValue_.isValid());
}

}  // namespace ostrel::report
