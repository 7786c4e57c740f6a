#include "shell/ui/fortb.h"

#include "report/ui/reporttab.h"
#include "shell/appstate.h"
#include "shell/document/opener.h"
#include "shell/document/projectfile.h"
#include "shell/document/setup.h"
#include "shell/slottable.h"
#include "shell/ui/mdiform1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QVBoxLayout>

namespace ostrel {

Fortb::Fortb(MDIForm1* main) : main_(main) {
  setObjectName(QStringLiteral("Fortb"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMinimumSize(320, 200);
  new QVBoxLayout(this);
}

void Fortb::load() {
  if (Tag == QLatin1String("0") && main_) main_->closecd(0, true);
}

QMdiSubWindow* Fortb::frame() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

namespace {

// The project password prompt: asks until the right password is typed or the user gives up.
bool askProjectPassword(QWidget* owner, document::ProjectPassword& password) {
  for (;;) {
    bool ok = false;
    const QString typed = QInputDialog::getText(owner, QStringLiteral("要求输入密码"), QStringLiteral("请输入文件密码:"),
                                                QLineEdit::Password, QString(), &ok);
    if (!ok) return false;
    if (password.check(typed)) return true;
    QMessageBox::warning(owner, QGuiApplication::applicationDisplayName(), QStringLiteral("输入密码无效！"));
  }
}

}  // namespace

// The document's opening: the data side is the document opener's; the window shows itself when
// the document is open. The document's trees, grids and tabs are filled here as they are built.
int Fortb::openfile(const QString& path) {
  AppState& app = AppState::instance();
  const document::OpenedDocument opened = document::openfile(
      app, slot(), path, [this](document::ProjectPassword& password) { return askProjectPassword(main_, password); });
  if (opened.status == document::OpenStatus::Opened) {
    setWindowTitle(path);
    if (!reportTab_) {
      reportTab_ = new report::ReportTab(slot(), this);
      layout()->addWidget(reportTab_);
    }
    reportTab_->openDocument();
    if (QMdiSubWindow* f = frame()) {
      f->show();
      if (main_) main_->mdiArea->setActiveSubWindow(f);
    } else {
      show();
    }
    return 1;
  }
  if (opened.status == document::OpenStatus::BadFormat) {
    QMessageBox::warning(main_, QGuiApplication::applicationDisplayName(), document::formatMessage());
  }
  if (app.workcopies.contains(path)) {
    app.workcopies.release(path);
    app.workcopies.cleanup();
  }
  failed_ = true;
  unload();
  return 0;
}

void Fortb::opendek(const QString& path) {
  const QString refusal = document::bindQuotaLibrary(AppState::instance().slot(slot()), path);
  if (!refusal.isEmpty()) QMessageBox::warning(main_, QGuiApplication::applicationDisplayName(), refusal);
}

void Fortb::closegc() {
  if (SlotTable(AppState::instance()).release() && main_) main_->lastDocumentClosed();
}

bool Fortb::unload() {
  if (QMdiSubWindow* f = frame()) return f->close();
  return close();
}

void Fortb::closeEvent(QCloseEvent* event) {
  if (!failed_ && closeQuery && !closeQuery()) {
    event->ignore();
    return;
  }
  AppState& state = AppState::instance();
  if (state.slot(slot()).isTaken()) {
    state.dqgc = slot();
    closegc();
  }
  event->accept();
}

}  // namespace ostrel
