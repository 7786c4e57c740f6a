#pragma once
// The update check with its messages (Forgy.sj), the upgrade download (Frmxtxx.sjwj) and the news
// (最新软件信息). Every download runs in the background; a downloaded program is started only when
// its signature verifies against the publisher's key.

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace ostrel {

class Updater : public QObject {
  Q_OBJECT

 public:
  // owner: the main window (messages are shown over it); runningLabel: the splash version label.
  Updater(QWidget* owner, const QString& runningLabel);

  // The update check: mode 0 silent (start-up), mode 1 with messages (在线软件升级).
  void sj(int mode);
  // Downloads the upgrade program of `address` with its signature and starts it when it verifies
  // and the user agrees; a setup page is opened in the browser.
  void sjwj(const QString& address);
  // The news: 最新信息.txt fetched from the site, then opened (also when the fetch failed).
  void news();

 signals:
  // A check, upgrade or news request has ended (whatever its outcome).
  void finished();
  // The user chose to upgrade and the verified program was started: the program is to close.
  void closeRequested();

 private:
  void checked(int mode, bool downloaded, const QString& file);

  QPointer<QWidget> owner_;
  QString runningLabel_;
};

}  // namespace ostrel
