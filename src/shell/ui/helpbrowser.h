#pragma once
// The user manual in a window of its own: the HTML manual of the program folder shown in a text
// browser, its contents links jumping within it. One window, owned by the main window; opening
// the help again brings it to the front.

#include <QWidget>

class QTextBrowser;

namespace ostrel {

class HelpBrowser : public QWidget {
  Q_OBJECT

 public:
  HelpBrowser(const QString& manual, QWidget* owner);

  QTextBrowser* text() const { return text_; }

 private:
  QTextBrowser* text_;
};

}  // namespace ostrel
