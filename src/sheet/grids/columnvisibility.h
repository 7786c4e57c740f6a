#pragma once
// Which columns of a grid are hidden, kept in the column layouts of the project (table bg: bgid the
// layout, col the grid column, mc its caption, yc hidden). A grid without a layout gets one made
// from its captions the first time its columns are chosen.

#include "store/database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ostrel::sheet {

struct LayoutColumn {
  QString mc;
  bool hidden = false;
};

// The layout rows of bgid with col > 0 in col order; when there are none, rows col = 1, 2, … are
// made from the captions (the grid's columns 1 to the last) and answered.
std::vector<LayoutColumn> columnLayout(const store::Database& db, int bgid, const QStringList& captions);

// yc of the k-th layout row (col > 0, in col order) set from hidden[k], in one transaction.
void storeHiddenColumns(const store::Database& db, int bgid, const std::vector<bool>& hidden);

}  // namespace ostrel::sheet
