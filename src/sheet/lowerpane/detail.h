#pragma once
// The details of the current estimate row shown in the lower pane of the document window: which of
// its ten tabs a row of a kind shows and what three of them are called (Fortb.settabmc), and what
// each tab holds: characteristics and work content of a bill item (sheet::loadtz), notes of the
// quota, bill item or chapter (sheet::loadsm), resource lines (sheet::loadrcj), the fee program
// of the sheet with the row's results, its quantity lines and its price-adjustment figures.

#include "document/docslot.h"

#include <QString>

#include <array>
#include <optional>

namespace ostrel {
class GridModel;
}

namespace ostrel::sheet {

// The lower tabs, by index.
enum LowerTabIndex {
  kLibraryTab = 0, kCharacteristicsTab = 1, kNotesTab = 2, kContentTab = 3, kConversionTab = 4, kFeeProgramTab = 5,
  kAdjustmentTab = 6, kQuantityTab = 7, kPriceAdjustmentTab = 8, kReviewTab = 9,
};
inline constexpr int kLowerTabCount = 10;

struct LowerTabState {
  std::optional<bool> visible;  // none: the tab keeps its visibility
  QString caption;              // empty: the caption stays as it is
};

// Fortb.settabmc: the tabs a row of the kind shows (kind "类别" is the heading: no data row). The
// rules of the kind are combined with the document's choice of tabs fxym (a tab switched off there
// stays hidden); the characteristics tab of a bill item and the adjustment tab of a sub-item show
// only when the document's choice switches them on.
std::array<LowerTabState, kLowerTabCount> lowerTabs(const QString& kind, std::optional<int> zblx, const QList<bool>& fxym);

// sheet::loadrcj into the content grid (nine columns: code, name, model and size, unit, quota
// price, market price, coefficient, consumption, note; one heading row). Mode 1: the resources of
// the content rows below a bill item summed by code (quantity × consumption × coefficient), named
// and priced from the project's resources where it lists them, without the management-fee line
// "glf"; any other mode: the row's own lines (with mainOnly only main material and equipment),
// ordered by category and code, each with its key stid as row data. The market price is bold where
// it differs from the quota price; a line without quota price is highlighted.
void loadrcj(DocSlot& doc, GridModel& grid, qint64 id, int mode, bool mainOnly);
void setupContentGrid(GridModel& grid);

// sheet::loadsm: the notes of kind noteKind (0 the quota's work content and footnote, or a bill
// item's calculation rule; 1 the chapter note; 2 nothing; 3 the errata) for row id of the given
// kind. Empty when a look-up finds nothing.
QString loadsm(DocSlot& doc, qint64 id, const QString& kind, int noteKind);

// sheet::loadtz into the characteristics grid (name, unit, value, display text, output tick): the
// bill item's own lines (their key stid as row data), or the library's characteristics for its code.
// Answers true when the item's own lines are shown.
bool loadtz(DocSlot& doc, GridModel& grid, qint64 id);
void setupCharacteristicsGrid(GridModel& grid);

// The work content of a bill item: its stored text, or the library's work contents numbered
// "1.name" each followed by CR LF (stored false).
struct WorkContent {
  QString text;
  bool stored = false;
};
WorkContent workContent(DocSlot& doc, qint64 id);

// The fee program of the sheet's fee file (unit, or unit + 900 on sheet 10) into the fee grid
// (fourteen columns, two heading rows, column 0 the line number), with the row's result of each
// line (its f column) as the amount; lines caught in a cycle of references are marked in red.
void loadFeeProgram(DocSlot& doc, GridModel& grid, int sheet, qint64 id);
void setupFeeProgramGrid(GridModel& grid);

// The quantity lines of a row (gcl in line order) into the quantity grid: location, formula,
// quantity, note and three hidden columns (record, line number, row id); the line's key stid is
// the row data.
void loadQuantityLines(DocSlot& doc, GridModel& grid, qint64 id);
void setupQuantityGrid(GridModel& grid);

// The price-adjustment figures of a row into the price-adjustment grid (four rows: total, labour,
// material, machinery; column 1 the current amounts, column 4 of the total row the total before
// the first adjustment when the row was adjusted).
void loadPriceAdjustment(DocSlot& doc, GridModel& grid, qint64 id);
void setupPriceAdjustmentGrid(GridModel& grid);

// The project-fee adjustment items of a row (gcf) into the adjustment grid (thirteen columns:
// category, name, range, base, rate %, the four shares % and the four amounts, each amount the base
// × rate × share / 10000).
void loadAdjustmentItems(DocSlot& doc, GridModel& grid, qint64 id);
void setupAdjustmentGrid(GridModel& grid);

}  // namespace ostrel::sheet
