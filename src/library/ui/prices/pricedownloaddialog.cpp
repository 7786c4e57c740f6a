/*
 * Fetches a list of packages, downloads the ticked ones one after another and reports the outcome.
 * The constructor queues loadList, whose callback fills List1 and enables OK. download() gathers
 * the names into a Run, next() starts one transfer and is called again from its callback, and
 * finish() notifies the opener, shows the report and closes. The callbacks hold this, so the
 * dialog is only hidden while packages are under way.
 */
#include "library/ui/prices/pricedownloaddialog.h"

#include "base/online/download.h"
#include "base/online/signeddownload.h"
#include "base/programfolder.h"
#include "base/textitems.h"
#include "base/ui/mainwindowaccess.h"
#include "base/ui/slideinmessage.h"
#include "shell/appstate.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace ostrel::library {

// State of one press of OK. The callbacks share it by shared_ptr, so it lives until the last of
// them is done.
struct Frmdown::Run {
  QStringList names;      // the ticked entries' file names, in list order
  int index = 0;
  QStringList arrived;    // the report lines
  QStringList failed;     // names that did not arrive
  QStringList unverified; // installers kept without starting them
  int installers = 0;
  bool archive = false;
};

Frmdown::Frmdown(DownloadKind kind, QWidget* parent, std::function<void(int)> afterDownload)
    : QDialog(parent), kind_(kind), afterDownload_(std::move(afterDownload)) {
  setObjectName(kind == DownloadKind::PriceFiles ? QStringLiteral("Frmdown") : QStringLiteral("Frmdown1"));
  setWindowTitle(kind == DownloadKind::PriceFiles ? QStringLiteral("在线下载价格文件") : QStringLiteral("下载询价文件"));
  setAttribute(Qt::WA_DeleteOnClose);
  Text1 = new QLineEdit;
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  List1 = new QListWidget;
  List1->setObjectName(QStringLiteral("List1"));
  List1->setToolTip(QStringLiteral("请选择要下载的价格文件"));
  const char* const tips[2] = {"确定", "取消"};
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (int i = 0; i < 2; ++i) {
    cmdqd[size_t(i)] = new QPushButton(QString::fromUtf8(tips[i]));
    cmdqd[size_t(i)]->setObjectName(QStringLiteral("cmdqd(%1)").arg(i));
    cmdqd[size_t(i)]->setToolTip(QString::fromUtf8(tips[i]));
    buttons->addWidget(cmdqd[size_t(i)]);
  }
  // OK is enabled once the list has been read; after a failed fetch it stays off and only cancel
  // works.
  cmdqd[0]->setEnabled(false);
  connect(cmdqd[0], &QPushButton::clicked, this, &Frmdown::download);
  connect(cmdqd[1], &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Text1);
  layout->addWidget(List1, 1);
  layout->addLayout(buttons);
  resize(420, 360);
  // The zero timer runs loadList from the event loop, after the opener has had the chance to show
  // the dialog and connect to listLoaded.
  QTimer::singleShot(0, this, &Frmdown::loadList);
}

QString Frmdown::folder() const { return ProgramFolder::path(QStringLiteral("价格文件")); }

void Frmdown::loadList() {
  const AppState& app = AppState::instance();
  Downloader::shared().downfile(downloadListUrl(kind_, app.wzurl, app.jgini), folder(), [this](const DownloadResult& r) {
    if (!r.ok) {
      QMessageBox::information(this, windowTitle(), QStringLiteral("下载价格文件失败!请检查网络是否正常!"));
      emit listLoaded();
      return;
    }
    // A file that cannot be read is treated as an empty list text.
    const DownloadList list = readDownloadList(readTextFile(r.file).value_or(QString()), kind_, folder());
    Text1->setText(list.notice);
    Text1->setToolTip(list.notice);
    for (const QString& entry : list.entries) {
      auto* item = new QListWidgetItem(entry, List1);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // Qt draws a check box only for items with a check state, so it is set even for unticked
      // entries.
      item->setCheckState(Qt::Unchecked);
    }
    refused_ = list.refused;
    cmdqd[0]->setEnabled(true);
    emit listLoaded();
  });
}

void Frmdown::download() {
  auto run = std::make_shared<Run>();
  for (int i = 0; i < List1->count(); ++i) {
    if (List1->item(i)->checkState() == Qt::Checked) run->names << entryFileName(List1->item(i)->text());
  }
  // Hidden rather than closed, because WA_DeleteOnClose would destroy the object the download
  // callbacks still use.
  hide();
  // With nothing ticked this goes straight to finish().
  next(run);
}

// Handles one name per call. The index moves on before the transfer starts, so a failed package is
// noted and skipped, not tried again.
void Frmdown::next(std::shared_ptr<Run> run) {
  if (run->index >= run->names.size()) {
    finish(run);
    return;
  }
  const QString name = run->names.at(run->index++);
  const AppState& app = AppState::instance();
  const QUrl url = packageUrl(kind_, app.wzurl, app.cpdm, name);
  // Shared by both kinds of download. It copies run and name, since next() has returned by the
  // time a transfer ends.
  auto arrived = [this, run, name](const DownloadResult& r, bool verified) {
    if (!r.ok) {
      run->failed << name + QStringLiteral("（") + r.error + QStringLiteral("）");
    } else {
      // Numbered by arrivals, not by list position: if the second of three fails, the report reads
      // 1 and 2.
      run->arrived << QStringLiteral("%1.%2").arg(run->arrived.size() + 1).arg(name);
      if (isArchive(name)) run->archive = true;
      if (isInstaller(name)) {
        // An installer counts as started only when its signature verified and startVerified
        // succeeded; otherwise its path goes into the report and it is not run.
        if (verified && startVerified(r.file, r.file + QStringLiteral(".sig"))) ++run->installers;
        else run->unverified << r.file;
      }
    }
    next(run);
  };
  if (isInstaller(name)) {
    downloadSigned(Downloader::shared(), url, folder(), [arrived](const SignedDownload& s) { arrived(s.download, s.verified); });
  } else {
    // The false is never looked at, because only installers check it.
    Downloader::shared().downfile(url, folder(), [arrived](const DownloadResult& r) { arrived(r, false); });
  }
}

void Frmdown::finish(std::shared_ptr<Run> run) {
  const bool price = kind_ == DownloadKind::PriceFiles;
  // Runs ahead of the report, so the opener's lists are already refreshed when the message
  // appears.
  if (!run->arrived.isEmpty() && afterDownload_) afterDownload_(run->installers);
  QString text;
  if (!run->arrived.isEmpty() || !run->failed.isEmpty() || !refused_.isEmpty()) {
    QString suffix;
    if (run->archive) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(folder()));
      suffix = QStringLiteral(",下载文件中带有压缩文件,需解压后才能使用。");
    }
    if (run->installers > 0) {
      suffix = (price ? QStringLiteral(",下载的价格文件中已自动安装到[价格文件]目录中,共计[")
                      : QStringLiteral(",下载的询价文件中已自动安装到[价格文件]目录中,共计[")) +
               QString::number(run->installers) + QStringLiteral("]个价格包");
    }
    if (!run->arrived.isEmpty()) {
      text = (price ? QStringLiteral("你现在已成功下载价格文件如下:") : QStringLiteral("你现在已成功下载询价文件如下:")) +
             QLatin1Char('\n') + run->arrived.join(QLatin1Char('\n')) + QLatin1Char('\n') +
             QStringLiteral("提示：文件保存在[价格文件]目录中") + suffix;
    }
    if (!run->unverified.isEmpty()) {
      text += QStringLiteral("\n以下安装程序没有有效的签名,未运行:\n") + run->unverified.join(QLatin1Char('\n'));
    }
    if (!run->failed.isEmpty()) text += QStringLiteral("\n以下文件下载失败:\n") + run->failed.join(QLatin1Char('\n'));
    if (!refused_.isEmpty()) text += QStringLiteral("\n以下文件名不合法,已跳过:\n") + refused_.join(QLatin1Char('\n'));
    // Without arrivals the text begins with the line break of a later section, which is cut off
    // here.
    text = text.trimmed();
    Frmxtxx* window = Frmxtxx::instance();
    window->setCaption(2, windowTitle());
    window->setCaption(3, QString());
    window->setCaption(0, text);
    // Emitted before showModal, so listeners get the text without waiting for the message window.
    emit reported(text);
    window->showModal();
  } else {
    emit reported(text);
  }
  // The dialog is deleted through WA_DeleteOnClose, so nothing may rely on it after this.
  close();
}

}  // namespace ostrel::library
