/*
 * Fetches a file into a temporary one that takes its final name only when everything has
 * succeeded. downfile first rejects a bad address, name or folder and reports it through later().
 * Otherwise the readyRead handler writes each piece as it arrives, and the finished handler writes
 * the rest, judges the outcome and calls done. Both handlers share ownership of the QSaveFile.
 */
#include "base/online/download.h"

#include "base/programfolder.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>

namespace ostrel {

namespace {

constexpr int kTransferTimeoutMs = 60'000;

QList<QSslCertificate>& extraCertificates() {
  static QList<QSslCertificate> certificates;
  return certificates;
}

// Defers done to the event loop, so that it runs after downfile has returned even when no request
// is made. It is not called if context is destroyed first.
void later(QObject* context, std::function<void(const DownloadResult&)> done, DownloadResult result) {
  QTimer::singleShot(0, context, [done = std::move(done), result = std::move(result)] { done(result); });
}

}  // namespace

QString downloadName(const QUrl& address) {
  // Decoded before the cut, so an encoded separator counts too: "a%2Fb.zip" gives "b.zip".
  const QString path = address.path(QUrl::FullyDecoded);
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  return isSafeFileName(name) ? name : QString();
}

Downloader::Downloader(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

Downloader::~Downloader() = default;

Downloader& Downloader::shared() {
  static Downloader* downloader = new Downloader;
  return *downloader;
}

// Replaces the whole list; requests already started keep their own configuration.
void Downloader::trustCertificates(const QList<QSslCertificate>& certificates) { extraCertificates() = certificates; }

void Downloader::downfile(const QUrl& address, const QString& folder, std::function<void(const DownloadResult&)> done) {
  if (address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || address.host().isEmpty()) {
    later(this, std::move(done), {false, {}, QStringLiteral("只能从HTTPS地址下载：") + address.toDisplayString()});
    return;
  }
  const QString name = downloadName(address);
  if (name.isEmpty()) {
    later(this, std::move(done), {false, {}, QStringLiteral("下载文件名不合法：") + address.toDisplayString()});
    return;
  }
  const QString target = QDir(folder).filePath(name);
  auto file = std::make_shared<QSaveFile>(target);
  if (!QDir().mkpath(folder) || !file->open(QIODevice::WriteOnly)) {
    later(this, std::move(done), {false, target, QStringLiteral("不能写入文件：") + target});
    return;
  }
  QNetworkRequest request(address);
  request.setTransferTimeout(kTransferTimeoutMs);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  if (!extraCertificates().isEmpty()) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(extraCertificates());
    request.setSslConfiguration(ssl);
  }
  QNetworkReply* reply = network_->get(request);
  ++running_;
  connect(reply, &QNetworkReply::downloadProgress, this, &Downloader::progress);
  connect(reply, &QNetworkReply::readyRead, this, [reply, file] {
    // After cancelWriting, commit() fails, so a write error here still surfaces in the finished
    // handler.
    if (file->write(reply->readAll()) < 0) file->cancelWriting();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, file, target, done = std::move(done)] {
    // Counted down before done runs, so that done no longer sees this request in running().
    --running_;
    reply->deleteLater();
    DownloadResult result{false, target, {}};
    if (reply->error() != QNetworkReply::NoError) {
      result.error = reply->errorString();
    } else {
      if (file->write(reply->readAll()) < 0) file->cancelWriting();
      // Tested before commit, so that an empty answer cannot replace an existing file.
      if (file->pos() <= 0) {
        result.error = QStringLiteral("下载的文件为空");
      } else if (!file->commit()) {
        result.error = QStringLiteral("不能写入文件：") + target;
      } else {
        result.ok = true;
      }
    }
    // A failed commit has already closed the file; this serves the branches that never reached it.
    if (!result.ok && file->isOpen()) file->cancelWriting();
    done(result);
  });
}

}  // namespace ostrel
