/*
 * Saves a fee grid to a file and brings one back in two separate steps. Reading checks the
 * extension and the shape and fills only the caller's grid; applying then writes that grid to the
 * document's database and marks the dependent results stale. The fee program keeps the shape found
 * in its file, while the other kinds are poured into the layout built into the program.
 */
#include "calc/feetables/feesheetfile.h"

#include "calc/feeprogram/feeprogramgrid.h"
#include "calc/feetables/feetables.h"
#include "calc/rates/feerates.h"
#include "calc/staleness.h"
#include "document/gridnumber.h"
#include "grid/gridfile.h"
#include "grid/gridmodel.h"
#include "store/database.h"

#include <QFileInfo>

namespace ostrel::calc {

const FeeSheetKind* feeSheetKind(int grid, int fylx) {
  static const FeeSheetKind measures{QStringLiteral("qzcs"), QStringLiteral("另存措施文件"), QStringLiteral("打开措施文件"),
                                     QStringLiteral("措施项目|*.qzcs|")};
  static const FeeSheetKind others{QStringLiteral("qzqt"), QStringLiteral("另存其他项目"), QStringLiteral("打开其他项目文件"),
                                   QStringLiteral("其他项目|*.qzqt|")};
  static const FeeSheetKind summary{QStringLiteral("qzjf"), QStringLiteral("另存取费文件"), QStringLiteral("打开取费文件"),
                                    QStringLiteral("取费文件|*.qzjf|")};
  static const FeeSheetKind program{QStringLiteral("qzzj"), QStringLiteral("另存为子目取费文件"), QStringLiteral("打开子目取费文件"),
                                    QStringLiteral("子目取费文件|*.qzzj|")};
  if (grid == kFeeProgramGrid) return &program;
  // Grid 11 is shared by several tables, so the kind shown decides: 1 is the measure table, and
  // every other value gets the common extension.
  if (grid == kOtherFeeGrid) return fylx == 1 ? &measures : &others;
  if (grid == kFeeSummaryGrid) return &summary;
  return nullptr;
}

bool saveFeeSheet(const GridModel& grid, const QString& path, QString* error) { return gridfile::save(grid, path, error); }

std::optional<QString> readFeeSheet(const FeeSheetKind& kind, const QString& path, GridModel& grid) {
  // The text of the filter before its first bar serves as the kind's name in messages:
  // "措施项目|*.qzcs|" gives 措施项目.
  const QString name = QFileInfo(path).fileName();
  if (QFileInfo(path).suffix().compare(kind.suffix, Qt::CaseInsensitive) != 0) {
    return QStringLiteral("[%1]不是%2(*.%3)。").arg(name, kind.filter.section(u'|', 0, 0), kind.suffix);
  }
  // Loading goes into a scratch grid, so a file refused further down leaves the caller's grid as
  // it was.
  GridModel loaded(0, 0, 0, 0);
  QString error;
  if (!gridfile::load(loaded, path, &error)) return QStringLiteral("[%1]读取失败：%2").arg(name, error);
  if (kind.suffix == QLatin1String("qzzj")) {
    // A fee program keeps its own shape: two header rows and the program's columns.
    if (loaded.cols() != kFeeProgramCols || loaded.fixedRows() != kFeeProgramHeaderRows) {
      return QStringLiteral("[%1]不是%2：应有%3列，文件有%4列。")
          .arg(name, kind.filter.section(u'|', 0, 0))
          .arg(kFeeProgramCols)
          .arg(loaded.cols());
    }
    GridModel::Batch batch(grid);
    grid.clear();
    grid.setCols(loaded.cols());
    grid.setRows(loaded.rows());
    grid.setFixedRows(loaded.fixedRows());
    grid.setFixedCols(loaded.fixedCols());
    // Column settings come from the file as well as the texts, unlike the fee tables below.
    for (int c = 0; c < loaded.cols(); ++c) grid.setColumn(c, loaded.column(c));
    for (int r = 0; r < loaded.rows(); ++r) grid.setRowTexts(r, loaded.rowTexts(r));
    return std::nullopt;
  }
  const FeeGridLayout& layout = kind.suffix == QLatin1String("qzjf") ? summaryLayout() : otherFeeLayout();
  if (loaded.cols() != layout.cols() || loaded.fixedRows() != 1) {
    return QStringLiteral("[%1]不是%2：应有%3列，文件有%4列。")
        .arg(name, kind.filter.section(u'|', 0, 0))
        .arg(layout.cols())
        .arg(loaded.cols());
  }
  GridModel::Batch batch(grid);
  shapeFeeGrid(grid, layout);
  grid.setRows(loaded.rows());
  // Row 0 is skipped: the captions set by shapeFeeGrid stay, whatever the file has there.
  for (int r = 1; r < loaded.rows(); ++r) {
    for (int c = 0; c < layout.cols(); ++c) grid.setText(r, c, loaded.text(r, c));
  }
  return std::nullopt;
}

void applyFeeSheet(DocSlot& doc, int unit, int kind, const GridModel& grid) {
  // The write can throw, so it comes before the mark: a refused grid leaves the unit's state
  // alone.
  writeFeeTable(doc.gcdb, kind, unit, grid);
  markStale(doc, unit, Derived::FeeTables);
}

void applyFeeProgramSheet(DocSlot& doc, const QString& fy, const GridModel& grid) {
  writeFeeProgramGrid(doc.gcdb, fy, grid);
  // Reached only once the lines are stored, so the rates are reread from the new ones.
  markEveryUnitStale(doc, Derived::MaterialSheet);
  rereadRates(doc);
}

}  // namespace ostrel::calc
