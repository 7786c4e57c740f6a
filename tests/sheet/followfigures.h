#pragma once
// Sheet grids of a test following the document's announcements of computed figures as the sheet
// views do (calc/figurechange.h), with the status text last announced.

#include "calc/figurechange.h"
#include "sheet/grids/figureshow.h"
#include "sheet/grids/sheetgrid.h"

#include <QObject>

#include <vector>

namespace ostrel::test {

class FollowFigures {
 public:
  FollowFigures(const DocSlot& doc, std::vector<sheet::SheetGrid*> sheets) {
    connection_ = QObject::connect(&calc::figureSignals(), &calc::FigureSignals::figuresChanged,
                                   [this, &doc, sheets](const DocSlot* changed, const calc::FigureChange& change) {
                                     if (changed != &doc) return;
                                     ++announcements;
                                     if (!change.statusText.isEmpty()) status = change.statusText;
                                     for (sheet::SheetGrid* s : sheets) sheet::showFigureChange(doc, *s, change);
                                   });
  }
  ~FollowFigures() { QObject::disconnect(connection_); }
  FollowFigures(const FollowFigures&) = delete;
  FollowFigures& operator=(const FollowFigures&) = delete;

  QString status;         // the status text of the last announcement that had one
  int announcements = 0;  // the announcements for the document

 private:
  QMetaObject::Connection connection_;
};

}  // namespace ostrel::test
