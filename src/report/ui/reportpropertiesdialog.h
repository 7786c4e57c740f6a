#pragma once
// The report-properties dialog Frmnew: name, template file, kind and note of a report or folder.
// Its caption tells the mode ("新建报表", "新建文件夹", "报表属性"). It is kept hidden between uses and
// its fields keep their values until they are set again. The report tab decides what OK does.

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace ostrel::report {

class Frmnew : public QDialog {
  Q_OBJECT

 public:
  explicit Frmnew(QWidget* parent = nullptr);

  enum class Mode { NewFolder, NewReport, Properties };
  static QString captionOf(Mode mode);
  // The mode of the caption shown: a caption containing "新建" is a new mode.
  bool isNewMode() const;
  bool isFolderMode() const;

  // Sets the dialog up for a new folder (the kind list's entry zblx - 1 chosen when there is one)
  // or a new report: name and template emptied.
  void prepareNew(Mode mode, int zblx);
  // Sets the dialog up for the properties of a row.
  void prepareProperties(const QString& name, const QString& path, const QString& note);

  QString name() const;
  QString templatePath() const;
  QString kindText() const;
  QString note() const;

  // Runs when OK is pressed; the dialog closes as accepted when it answers true.
  std::function<bool()> accept;

  // Controls, with the names the system gives them.
  QLineEdit* Text1_0;       // 名称
  QComboBox* Combb_0;       // 报表模板
  QToolButton* cmdex_0;     // "..." choose a template file
  QComboBox* Combb_1;       // 类型
  QPlainTextEdit* Text1_1;  // 备注
  QPushButton* cmdex_1;     // 确定
  QPushButton* cmdex_2;     // 取消

 private:
  void chooseTemplateFile();
};

}  // namespace ostrel::report
