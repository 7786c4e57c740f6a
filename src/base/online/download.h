#pragma once
// Whole-file downloads from the web site (Module1.downfile), over HTTPS only and asynchronous: the
// window stays responsive and follows the progress. The file is named by the last segment of the
// address, which must be a plain file name (no separator, no ".."), and is written under a temporary
// name inside the target folder and renamed when complete; an empty answer is a failure and leaves
// no file.

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

namespace ostrel {

struct DownloadResult {
  bool ok = false;
  QString file;   // the written file (also the intended path of a failed download, when known)
  QString error;  // why it failed, for messages and reports
};

// The plain file name a download of `address` is saved under; empty when the last segment of its
// path is no plain file name.
QString downloadName(const QUrl& address);

class Downloader : public QObject {
  Q_OBJECT

 public:
  explicit Downloader(QObject* parent = nullptr);
  ~Downloader() override;

  // The program's downloader, shared by the update check, the news and the price downloads.
  static Downloader& shared();

  // Certificates trusted besides the system's, for every downloader (a site with its own
  // certificate authority, a test's local site).
  static void trustCertificates(const QList<QSslCertificate>& certificates);

  // Fetches `address` into `folder`. `done` is called once, always after this call has returned.
  // An address that is not https, or whose name is not a plain file name, fails without a request.
  void downfile(const QUrl& address, const QString& folder, std::function<void(const DownloadResult&)> done);

  // Requests still running.
  int running() const { return running_; }

 signals:
  void progress(qint64 received, qint64 total);

 private:
  QNetworkAccessManager* network_;
  int running_ = 0;
};

}  // namespace ostrel
