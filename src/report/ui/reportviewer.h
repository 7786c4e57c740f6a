#pragma once
// The report viewer of the report tab (GRPrintViewer1): shows one page of a generated report at a
// time on a grey ground, pages forward and back (PageUp, PageDown, Ctrl+Home, Ctrl+End) and zooms
// (Ctrl with the mouse wheel, or the zoom commands).

#include "report/layout/page.h"

#include <QScrollArea>

namespace ostrel::report {

class PageView;

class ReportViewer : public QScrollArea {
  Q_OBJECT

 public:
  explicit ReportViewer(QWidget* parent = nullptr);
  ~ReportViewer() override;

  // Shows a generated report from its first page (the viewer's start).
  void setReport(LaidOutReport report);
  // Shows nothing (the viewer's stop).
  void clear();
  const LaidOutReport& report() const { return report_; }

  int pageCount() const { return static_cast<int>(report_.pages.size()); }
  int currentPage() const { return page_; }  // from 0; -1 when nothing is shown
  void setCurrentPage(int index);
  // False at the last or first page.
  bool nextPage();
  bool previousPage();

  // Scale of the page against its printed size at the screen's resolution.
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  void zoomIn();
  void zoomOut();
  static constexpr double kMinZoom = 0.25;
  static constexpr double kMaxZoom = 4.0;

 signals:
  void pageChanged(int index, int count);
  void zoomChanged(double zoom);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void showPage();

  LaidOutReport report_;
  int page_ = -1;
  double zoom_ = 1.0;
  PageView* view_;
};

}  // namespace ostrel::report
