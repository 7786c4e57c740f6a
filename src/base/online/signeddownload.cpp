/*
 * Chains two downloads, the file and then its signature, and reports once at the end; if the file
 * fails, the signature is not requested.
 */
#include "base/online/signeddownload.h"

#include "base/online/signature.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace ostrel {

void downloadSigned(Downloader& downloader, const QUrl& address, const QString& folder,
                    std::function<void(const SignedDownload&)> done) {
  downloader.downfile(address, folder, [&downloader, address, folder, done = std::move(done)](const DownloadResult& file) {
    if (!file.ok) {
      done({file, false});
      return;
    }
    QUrl signature = address;
    // Only the path is extended, so a query stays behind it: "a.exe?x=1" becomes "a.exe.sig?x=1".
    signature.setPath(address.path() + QStringLiteral(".sig"));
    downloader.downfile(signature, folder, [file, done](const DownloadResult& sig) {
      done({file, sig.ok && verifyWithPublisherKey(file.file, sig.file)});
    });
  });
}

ProgramStarter& programStarter() {
  static ProgramStarter starter = [](const QString& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  };
  return starter;
}

bool startVerified(const QString& file, const QString& signatureFile) {
  // Verifies from disk again, whatever an earlier SignedDownload said.
  if (!QFileInfo(file).isFile() || !verifyWithPublisherKey(file, signatureFile)) return false;
  return programStarter()(file);
}

}  // namespace ostrel
