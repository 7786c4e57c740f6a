/*
 * Paints the current page of a laid-out report in a scroll area. The viewer owns the report, the
 * page index and the zoom, and lends its inner widget a pointer to the report. A change of page
 * goes through showPage, which redraws, returns to the top of the sheet and signals the new index.
 * A change of zoom redraws and signals, but leaves page and scroll reset alone.
 */
#include "report/ui/reportviewer.h"

#include "report/output/render.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel::report {

namespace {

// Must stay in ascending order, because zoomIn and zoomOut search it by bisection.
constexpr std::array<double, 13> kZoomSteps = {0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0};
constexpr int kMargin = 12;  // grey around the sheet, pixels
constexpr double kCm = 2.54;

}  // namespace

// The sheet of the page shown, painted from the laid-out page at each paint (a page costs about
// 2 ms): a page kept as an image would hold 3.4 MB at the printed size, and 16 times as much at the
// largest zoom, for as long as the report tab stays open.
class PageView : public QWidget {
 public:
  explicit PageView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

  // Keeps the pointer without copying, so the report must outlive this widget, and display must be
  // called again when its contents change. A 21 cm wide page at 96 dpi and zoom 1.0 gives 21 /
  // 2.54 * 96 = 794 pixels, and 818 with both margins.
  void display(const LaidOutReport* report, int page, double zoom) {
    report_ = report;
    page_ = page;
    if (report_ && page_ >= 0) {
      const QSizeF cm = report_->page.paperSize();
      const double dpi = logicalDpiX() * zoom;
      sheet_ = QSize(static_cast<int>(std::lround(cm.width() / kCm * dpi)),
                     static_cast<int>(std::lround(cm.height() / kCm * dpi)));
    } else {
      sheet_ = QSize();
    }
    setFixedSize(sheet_.isEmpty() ? QSize(0, 0) : sheet_ + QSize(2 * kMargin, 2 * kMargin));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The opaque paint attribute stops Qt from clearing the background, so the whole widget has to
    // be filled here.
    p.fillRect(rect(), palette().color(QPalette::Dark));
    if (!report_ || page_ < 0) return;
    const QRect sheet(QPoint(kMargin, kMargin), sheet_);
    p.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
    p.fillRect(sheet, Qt::white);
    if (page_ < report_->pages.size()) paintPage(p, report_->pages[page_], report_->page, QRectF(sheet));
  }

 private:
  const LaidOutReport* report_ = nullptr;
  int page_ = -1;
  QSize sheet_;
};

ReportViewer::ReportViewer(QWidget* parent) : QScrollArea(parent), view_(new PageView(this)) {
  setObjectName(QStringLiteral("GRPrintViewer1"));
  setBackgroundRole(QPalette::Dark);
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  setFocusPolicy(Qt::StrongFocus);
  setWidget(view_);
  setWidgetResizable(false);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(LaidOutReport report) {
  report_ = std::move(report);
  // A report without pages gets index -1, which display turns into an empty widget.
  page_ = report_.pages.isEmpty() ? -1 : 0;
  showPage();
}

void ReportViewer::clear() {
  report_ = LaidOutReport();
  page_ = -1;
  showPage();
}

void ReportViewer::setCurrentPage(int index) {
  // Asking for the page already shown does nothing, so the scroll position stays and no signal
  // goes out.
  if (index < 0 || index >= pageCount() || index == page_) return;
  page_ = index;
  showPage();
}

bool ReportViewer::nextPage() {
  if (page_ + 1 >= pageCount()) return false;
  setCurrentPage(page_ + 1);
  return true;
}

bool ReportViewer::previousPage() {
  if (page_ <= 0) return false;
  setCurrentPage(page_ - 1);
  return true;
}

void ReportViewer::setZoom(double zoom) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  view_->display(&report_, page_, zoom_);
  emit zoomChanged(zoom_);
}

void ReportViewer::zoomIn() {
  // The small tolerance makes a zoom that sits on a step count as that step: 1.0 goes to 1.25, and
  // 0.8 goes to 0.9.
  const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), zoom_ + 1e-9);
  setZoom(next == kZoomSteps.end() ? kMaxZoom : *next);
}

void ReportViewer::zoomOut() {
  // Finds the first step not below the zoom and takes the one before it: 1.0 goes to 0.9, and 0.8
  // goes to 0.75.
  const auto next = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), zoom_ - 1e-9);
  setZoom(next == kZoomSteps.begin() ? kMinZoom : *(next - 1));
}

void ReportViewer::showPage() {
  view_->display(&report_, page_, zoom_);
  verticalScrollBar()->setValue(0);
  emit pageChanged(page_, pageCount());
}

void ReportViewer::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageDown: nextPage(); return;
    case Qt::Key_PageUp: previousPage(); return;
    case Qt::Key_Home:
      if (event->modifiers() & Qt::ControlModifier) setCurrentPage(0);
      else QScrollArea::keyPressEvent(event);
      return;
    case Qt::Key_End:
      // With no pages this asks for index -1, which setCurrentPage ignores.
      if (event->modifiers() & Qt::ControlModifier) setCurrentPage(pageCount() - 1);
      else QScrollArea::keyPressEvent(event);
      return;
    default: QScrollArea::keyPressEvent(event);
  }
}

void ReportViewer::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    // One wheel event moves one zoom step, however large its delta is.
    if (event->angleDelta().y() > 0) zoomIn();
    else if (event->angleDelta().y() < 0) zoomOut();
    event->accept();
    return;
  }
  QScrollArea::wheelEvent(event);
}

}  // namespace ostrel::report
