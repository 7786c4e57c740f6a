/*
 * Shows a local HTML manual in a window with buttons for going back, returning to the first page
 * and closing; the buttons are wired straight to the text browser's own slots, so no navigation
 * state is kept here.
 */
#include "shell/ui/helpbrowser.h"

#include <QPushButton>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace ostrel {

HelpBrowser::HelpBrowser(const QString& manual, QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("HelpBrowser"));
  setWindowTitle(QStringLiteral("软件使用帮助"));
  text_ = new QTextBrowser(this);
  text_->setObjectName(QStringLiteral("helpText"));
  // Links to outside addresses go to the system's browser; the manual's relative links still load
  // in this view.
  text_->setOpenExternalLinks(true);
  text_->setSource(QUrl::fromLocalFile(manual));

  auto* bar = new QHBoxLayout;
  auto* back = new QPushButton(QStringLiteral("后退"), this);
  back->setObjectName(QStringLiteral("helpBack"));
  // Nothing to go back to yet; backwardAvailable switches the button from here on.
  back->setEnabled(false);
  auto* home = new QPushButton(QStringLiteral("目录"), this);
  home->setObjectName(QStringLiteral("helpHome"));
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  bar->addWidget(back);
  bar->addWidget(home);
  bar->addStretch(1);
  bar->addWidget(close);
  connect(back, &QPushButton::clicked, text_, &QTextBrowser::backward);
  connect(text_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(home, &QPushButton::clicked, text_, &QTextBrowser::home);
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(text_, 1);
  resize(860, 680);
}

}  // namespace ostrel
