#pragma once
// The slide-in message window (Frmxtxx): borderless, it slides in from the right edge of the main
// window's lower corner, shows two titles and a body text and hides itself about three seconds after
// coming to rest, or at a click. The update check shows the site's news in it; the price downloads
// show their report in it, modally, until the user clicks it.

#include <QDialog>

#include <array>

class QLabel;
class QTimer;

namespace ostrel {

class Frmxtxx : public QDialog {
  Q_OBJECT

 public:
  // The window of the main window (or a free one without a main window), made on first use.
  static Frmxtxx* instance();
  explicit Frmxtxx(QWidget* owner = nullptr);

  // Label1(2), Label1(3) and Label1(0): first title, second title, body. Setting a text starts the
  // slide from the right.
  void setCaption(int label, const QString& text);
  QString caption(int label) const;
  // Shows the window modeless; it hides by itself.
  void showSliding();
  // Shows the window modally; it stays until clicked.
  void showModal();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void restart();
  void tick();
  QRect ownerArea() const;

  std::array<QLabel*, 4> Label1{};
  QTimer* Timer1 = nullptr;
  int t_ = 0;
  bool staying_ = false;
};

}  // namespace ostrel
