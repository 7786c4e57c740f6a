#pragma once
// Grid files: one grid saved whole (the fee-sheet files .qzzj, .qzcs, .qzqt, .qzjf and the
// temporary grid files of the file browser and the row import).
//
// The file is UTF-8 JSON, written so that it can be authored by hand:
//
//   {"format":"ostrel-grid","version":1,"fixedRows":1,"fixedCols":0,
//    "columns":[{"width":80,"align":"left","format":"","hidden":false}, ...],
//    "rows":[["cell","cell",...], ...]}
//
// - "columns" has one entry per grid column; its length is the column count. "width" is in
//   pixels (-1 or missing: the grid's default width); "align" is "general", "left", "center" or
//   "right"; "format" a number pattern such as "0.00"; "hidden" a boolean.
// - "rows" holds every row, fixed rows included, with one text per column; its length is the row
//   count. A shorter row is padded with empty texts; numbers and null are read as texts.
// Optional keys (written only when they differ from the default):
// - per column: "type" ("text", "number", "boolean" for a check-box column), "fixedAlign" (the
//   header alignment, default "center"), "merge" (true: header cells merge downwards),
//   "editable" (default true), "comboList" ("a|b|c|");
// - "mergeRows": indexes of the header rows whose equal neighbours merge;
// - "outlineCol": the column that carries the outline tree;
// - "rowStyles": [{"row":2,"level":1,"collapsed":true,"picture":4,"back":"#ffffe1","bold":true},…];
// - "cellStyles": [{"row":2,"col":8,"col2":10,"back":"#c8ffff","fore":"#ff0000","bold":true},…]
//   (one entry per run of equally styled cells of a row; "col2", the run's last column, is
//   optional).
// Row data values are not stored.
// Reading replaces the whole grid only when the file is valid; otherwise the grid is unchanged.
// A file beyond the limits below is refused with a message rather than filling the memory.

#include <QByteArray>
#include <QString>

namespace ostrel {

class GridModel;

namespace gridfile {

constexpr int kMaxRows = 100000;
constexpr int kMaxCols = 1000;
constexpr qint64 kMaxCells = 2000000;       // rows × columns
constexpr qint64 kMaxFileBytes = 64 << 20;  // a file read whole

// Writes the grid to path, replacing the file atomically. False with *error set on failure.
bool save(const GridModel& grid, const QString& path, QString* error = nullptr);
// Loads the file into the grid (shape, texts, columns, styles). False with *error set, and the
// grid untouched, when the file cannot be read or is not a valid grid file.
bool load(GridModel& grid, const QString& path, QString* error = nullptr);

QByteArray toJson(const GridModel& grid);
bool fromJson(GridModel& grid, const QByteArray& json, QString* error = nullptr);

}  // namespace gridfile
}  // namespace ostrel
