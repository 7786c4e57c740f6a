#pragma once
// 在线下载价格文件 (Frmdown) and 下载询价文件 (Frmdown1): the site's list of packages as a check list;
// the ticked ones are downloaded into 价格文件, installers started when their signature verifies,
// archives left packed with the folder shown, and the result reported in the message window. Every
// download runs in the background.

#include "library/prices/downloadlist.h"

#include <QDialog>

#include <array>
#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace ostrel::library {

class Frmdown : public QDialog {
  Q_OBJECT

 public:
  // afterDownload runs when at least one package arrived (the opener refreshes its file lists);
  // its argument is the number of installers started.
  Frmdown(DownloadKind kind, QWidget* parent = nullptr, std::function<void(int installers)> afterDownload = {});

  // Form_Load: fetches and reads the list. Called when the dialog is shown.
  void loadList();
  // cmdqd(0): downloads the ticked entries.
  void download();

  QLineEdit* Text1 = nullptr;
  QListWidget* List1 = nullptr;
  std::array<QPushButton*, 2> cmdqd{};

 signals:
  // The list has been read (or could not be fetched).
  void listLoaded();
  // The downloads of OK have ended and the report has been shown (text empty: nothing arrived).
  void reported(const QString& text);

 private:
  struct Run;
  void next(std::shared_ptr<Run> run);
  void finish(std::shared_ptr<Run> run);
  QString folder() const;

  DownloadKind kind_;
  QStringList refused_;
  std::function<void(int)> afterDownload_;
};

}  // namespace ostrel::library
