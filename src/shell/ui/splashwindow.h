#pragma once
// The splash window: shown at start-up with the program's branding, it starts the main window as
// soon as it has been painted, and shows while the main window loads. It doubles as the about box.

#include "shell/branding.h"
#include "shell/commandline.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>

class QLabel;
class QTimer;

namespace ostrel {

class MDIForm1;

class Forgy : public QDialog {
  Q_OBJECT

 public:
  // The splash load: branding values, pictures and labels.
  explicit Forgy(const Branding& branding, QWidget* parent = nullptr);

  // Shows the splash; once it is painted, the main window comes up and handles commandLine.
  void start(const CommandLine& commandLine);
  // The about box: the splash without its picture, modal over owner.
  void showAbout(QWidget* owner);

  MDIForm1* mainWindow() const;

  QLabel* Image1 = nullptr;  // the splash picture
  QLabel* Label1 = nullptr;  // version label
  QLabel* Label2 = nullptr;  // supplier line
  QTimer* Timer1 = nullptr;  // one-shot start timer, should the splash never be painted

 signals:
  // The program is to end (the main window finished, or the command line named an open file).
  void ended();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Timer1_Timer();
  QPixmap defaultPicture() const;

  Branding branding_;
  CommandLine commandLine_;
  QPixmap background_;
  QPointer<MDIForm1> main_;
};

}  // namespace ostrel
