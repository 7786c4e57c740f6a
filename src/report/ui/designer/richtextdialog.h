#pragma once
// 编辑富文本: the text of a rich-text box of the report designer, typed and formatted (bold,
// italic, underline, size, colour, alignment) as it will print; the box keeps it as Qt rich text.

#include <QDialog>

class QComboBox;
class QTextEdit;
class QToolBar;

namespace ostrel::report {

class RichTextDialog : public QDialog {
  Q_OBJECT

 public:
  RichTextDialog(const QString& html, QWidget* parent = nullptr);
  ~RichTextDialog() override;

  QString html() const;
  QTextEdit* box() const { return box_; }
  QToolBar* tools() const { return tools_; }

 private:
  void showFormat();

  QTextEdit* box_;
  QToolBar* tools_;
  QComboBox* size_;
};

}  // namespace ostrel::report
