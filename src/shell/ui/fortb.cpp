#include "shell/ui/fortb.h"

#include "shell/appstate.h"
#include "shell/common/keys.h"
#include "shell/slottable.h"
#include "shell/ui/mdiform1.h"

#include <QCloseEvent>
#include <QGuiApplication>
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

// Opening, as far as the document frame goes: the file must open with the project key and hold the
// estimate rows (tjb) and fee programs (zjb). The document's own loading (settings, library, trees
// and grids) is added here by the document opener.
int Fortb::openfile(const QString& path) {
  DocSlot& doc = AppState::instance().slot(slot());
  doc.workfile = path;
  try {
    store::Database db = store::Database::open(path, Keys::current().project, store::OpenMode::ReadWrite);
    if (db.hasTable(QStringLiteral("tjb")) && db.hasTable(QStringLiteral("zjb"))) {
      doc.gcdb = db;
      setWindowTitle(path);
      if (QMdiSubWindow* f = frame()) {
        f->show();
        if (main_) main_->mdiArea->setActiveSubWindow(f);
      } else {
        show();
      }
      return 1;
    }
  } catch (const std::exception&) {
    // Reported below as a file of the wrong format.
  }
  QMessageBox::warning(main_, QGuiApplication::applicationDisplayName(), QStringLiteral("工程文件格式不对，请与当地代理商联系！"));
  failed_ = true;
  unload();
  return 0;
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
