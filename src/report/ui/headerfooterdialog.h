#pragma once
// 设置页眉页脚 (Frmsetym): the ten header and footer settings of the document (three header texts,
// three footer texts, logo alignment and place, the logo picture, separator lines). Edits show in
// the document's settings at once; OK stores all ten in the project, Cancel puts back the values
// the dialog was opened with.

#include "document/docslot.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ostrel::report {

class Frmsetym : public QDialog {
  Q_OBJECT

 public:
  explicit Frmsetym(DocSlot& doc, QWidget* parent = nullptr);

  QPlainTextEdit* text(int index) const { return Text1[index]; }
  QRadioButton* alignment(int index) const { return Option1[index]; }
  QRadioButton* place(int index) const { return Option2[index]; }
  QCheckBox* lines() const { return Check1; }
  QPushButton* linkLogo() const { return cmdex0; }
  QPushButton* removeLogo() const { return cmdex3; }
  // Takes a logo file as the link button does (the file dialog's choice).
  void setLogo(const QString& file);

  void accept() override;
  void reject() override;

 private:
  void showLogo();

  DocSlot& doc_;
  std::array<QString, 10> before_;
  QPlainTextEdit* Text1[6];
  QRadioButton* Option1[3];
  QRadioButton* Option2[2];
  QLabel* Image1;
  QPushButton* cmdex0;
  QPushButton* cmdex3;
  QCheckBox* Check1;
};

}  // namespace ostrel::report
