#pragma once
// The frame every report page gets from its document: the page switches of the report toolbar, and
// the page header and footer built from the document's ten header and footer settings (设置0 to
// 设置9): three header texts, two footer texts and a right footer text, a logo in the header or
// the footer, separator lines under the header and over the footer. Lengths are centimetres.
//
// The page header is rebuilt from the settings with the template's own page-header band (as it was
// designed) under them: its boxes print on every page below the settings' texts, logo and line,
// and the header grows by the band's height so that nothing below overlaps it. A template without
// page-header boxes keeps a header as high as the top margin. In the page footer only the boxes
// made here are replaced, so the template's own footer boxes (its page number box "by1") stay.
// Either section grows when its boxes reach below its height.

#include "report/template/template.h"

#include <QString>

#include <array>

namespace ostrel::report {

struct PageSwitches {
  bool a3 = false;         // A3 paper
  bool boldLines = false;  // grid lines of width 2 instead of 1
  bool blankRows = false;  // fill the last page with blank rows (when off, the template decides)
};

// Names of the boxes made here.
inline const QString kLogoBox = QStringLiteral("p1");
inline const QString kHeaderLine = QStringLiteral("line1");
inline const QString kFooterLine = QStringLiteral("line2");
inline const QString kPageNumberBox = QStringLiteral("by1");  // the template's own footer box
inline constexpr double kPageNumberPoints = 8.0;  // the page number stays readable on paper

// The bottom margin every report is given.
inline constexpr double kFrameBottomMargin = 1.5;

// Settings: 0, 1, 2 header texts (left, centre, right); 3, 4, 5 footer texts (left, centre,
// right); 6 logo alignment ("0" left, "1" centred, other right); 7 logo place ("0" header, "1"
// footer, other none); 8 the logo picture (see logoFile; no logo when it names no readable file);
// 9 separator lines ("1" shown). designedHeader is the template's page header as loaded, before
// any generation (a regeneration passes the same band again, so nothing is added twice).
void layOutPageFrame(Template& tpl, Section designedHeader, const std::array<QString, 10>& ymset,
                     const PageSwitches& switches);

// The logo picture a setting names: a full path, or a path relative to the program folder (without
// ".."), of a readable image; empty otherwise.
QString logoFile(const QString& setting);
// How a chosen logo file is stored: relative to the program folder when it lies inside it, so
// that a project moved to another installation keeps its logo; otherwise the full path.
QString storedLogoPath(const QString& file);

// The page start of a generation: while a report has been loaded (bbreload not 0) the parameter
// "编页" shows the running page number since the load, which goes on through regenerations of the
// same report (parts, printing, export), and bbreload moves on by one.
void countPage(Template& tpl, int& bbreload);

}  // namespace ostrel::report
