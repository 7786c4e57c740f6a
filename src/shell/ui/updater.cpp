/*
 * Checks the site for a newer version, shows its news and carries out an upgrade the user agrees
 * to. sj() downloads the version file, checked() compares and asks, and sjwj() fetches the upgrade
 * or opens its page; news() works separately. Downloads answer through callbacks, so these calls
 * can return before the work is done. Each path through the callbacks ends in finished(), and
 * closeRequested() follows only when the upgrade program has been started.
 */
#include "shell/ui/updater.h"

#include "base/online/download.h"
#include "base/online/signeddownload.h"
#include "base/programfolder.h"
#include "base/textitems.h"
#include "base/ui/slideinmessage.h"
#include "shell/appstate.h"
#include "shell/updatecheck.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace ostrel {

namespace {

QString title() { return AppState::instance().apptitle; }

}  // namespace

Updater::Updater(QWidget* owner, const QString& runningLabel) : QObject(owner), owner_(owner), runningLabel_(runningLabel) {}

void Updater::sj(int mode) {
  const AppState& app = AppState::instance();
  const QUrl url = versionFileUrl(app.wzurl, app.bbwj);
  if (!url.isValid()) {
    // An unusable address takes the same route as a failed download, so mode 1 still gets its
    // message.
    checked(mode, false, {});
    return;
  }
  Downloader::shared().downfile(url, ProgramFolder::home(), [this, mode](const DownloadResult& r) {
    checked(mode, r.ok, r.file);
  });
}

// Only mode 1 reports a failed download. Other modes go on with an empty site record and whatever
// version file is stored locally.
void Updater::checked(int mode, bool downloaded, const QString& file) {
  if (!downloaded && mode == 1) {
    QMessageBox::information(owner_, title(), QStringLiteral("无法连接网络,请检查网络是否正常,请稍后再试！"));
    emit finished();
    return;
  }
  VersionFile site;
  if (downloaded) {
    site = parseVersionFile(readTextFile(file).value_or(QString()));
    // An answer recognised as a web page must not replace the stored version file.
    if (!site.webPage) {
      // QFile::rename() does not overwrite, so the old file has to go first.
      QFile::remove(localVersionFile());
      if (!QFile::rename(file, localVersionFile())) QFile::remove(file);
    }
  }
  const bool ask = asksToUpgrade(mode, site, runningLabel_);
  const bool yes = ask && QMessageBox::question(owner_, title(), upgradeQuestion(site), QMessageBox::Yes | QMessageBox::No) ==
                              QMessageBox::Yes;
  if (!QFileInfo(localVersionFile()).isFile()) {
    emit finished();
    return;
  }
  const VersionFile local = parseVersionFile(readTextFile(localVersionFile()).value_or(QString()));
  Frmxtxx* window = Frmxtxx::instance();
  window->setCaption(2, local.version);
  window->setCaption(3, local.description);
  const QString body = newsText(local);
  // The news slides in only if this check obtained a version from the site; a stored file alone
  // sets the captions without showing the window.
  if (!site.version.isEmpty() && !body.trimmed().isEmpty()) {
    window->setCaption(0, body);
    window->showSliding();
  }
  if (yes) {
    // sjwj() takes over the duty to emit finished(), hence the return.
    sjwj(site.address);
    return;
  }
  emit finished();
}

// Handles three kinds of address: an empty one ends the run, one containing "setup" in any letter
// case is opened in the browser, and the rest are downloaded with a signature.
void Updater::sjwj(const QString& address) {
  Frmxtxx::instance()->hide();
  if (address.trimmed().isEmpty()) {
    emit finished();
    return;
  }
  const QUrl url(address.trimmed());
  if (address.contains(QLatin1String("setup"), Qt::CaseInsensitive)) {
    // Only http and https addresses are handed to the desktop; with another scheme nothing is
    // opened.
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) QDesktopServices::openUrl(url);
    emit finished();
    return;
  }
  downloadSigned(Downloader::shared(), url, ProgramFolder::home(), [this](const SignedDownload& r) {
    if (!r.download.ok) {
      // The information file stays: a failed upgrade changes nothing the check left.
      QMessageBox::warning(owner_, QStringLiteral("连接失败"), QStringLiteral("连接失败！无法下载升级文件！"));
      emit finished();
      return;
    }
    const QString file = r.download.file;
    const QString name = QFileInfo(file).fileName();
    // A file that fails the check is kept on disk and named to the user, but never started from
    // here.
    if (!r.verified) {
      QMessageBox::warning(owner_, QStringLiteral("升级程序未通过校验"),
                           QStringLiteral("下载的升级程序没有有效的签名,系统没有运行它！文件保存在[") + file + QStringLiteral("]。"));
      emit finished();
      return;
    }
    if (QMessageBox::information(owner_, QStringLiteral("下载成功"), QStringLiteral("已成功下载升级程序,是否关闭系统进行升级！"),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
      // The signature is expected beside the program under the same name plus ".sig", so "up.exe"
      // goes with "up.exe.sig".
      if (startVerified(file, file + QStringLiteral(".sig"))) {
        emit finished();
        emit closeRequested();
        return;
      }
      QMessageBox::warning(owner_, title(), QStringLiteral("不能运行升级程序[") + file + QStringLiteral("]！"));
    } else {
      QMessageBox::information(owner_, QStringLiteral("手工升级"),
                               QStringLiteral("你没有进行升级！如要升级可以到[") + ProgramFolder::home() +
                                   QStringLiteral("]中运行[") + name + QStringLiteral("]升级！"));
    }
    // Reached when the user declined or the program could not be started; the successful start has
    // already returned.
    emit finished();
  });
}

void Updater::news() {
  const AppState& app = AppState::instance();
  const QString local = ProgramFolder::path(QStringLiteral("最新信息.txt"));
  // Shared by both routes below. Without a local file nothing opens, but finished() is still
  // emitted.
  auto open = [this, local] {
    if (QFileInfo(local).isFile()) QDesktopServices::openUrl(QUrl::fromLocalFile(local));
    emit finished();
  };
  if (app.wzurl.trimmed().isEmpty()) {
    open();
    return;
  }
  // The download result is ignored on purpose of the fallback: after a failure a news file already
  // in the program folder is opened.
  Downloader::shared().downfile(QUrl(app.wzurl + QStringLiteral("/最新信息.txt")), ProgramFolder::home(),
                                [open](const DownloadResult&) { open(); });
}

}  // namespace ostrel
