/*
 * Turns ten page settings and a few switches into the boxes of a template's page header and
 * footer, and keeps a running page number in a template parameter. The main pass sets paper,
 * borders and bottom margin first, then checks the logo file, then fills the header and last the
 * footer, each through the same small helpers that add a picture, a text or a line. Section
 * heights are computed after the boxes are placed, since they grow with the content. The template
 * is changed in place.
 */
#include "report/layout/pageframe.h"

#include "base/compute.h"
#include "base/programfolder.h"
#include "store/numbers/values.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace ostrel::report {

namespace {

constexpr double kTextWidth = 10.0;
constexpr double kLineHeight = 0.6;     // height of one line of a header or footer text
constexpr double kHeaderTextTop = 1.0;
constexpr double kFooterTop = 0.2;
constexpr double kLineGap = 0.15;       // between the header texts and the line under them
constexpr double kTwipsPerCm = 566.0;
constexpr double kTwipsPerPixel = 15.0;  // at 96 dpi

}  // namespace

// Yields an empty string for a path with a ".." part, a file that does not exist or one Qt cannot
// read as an image; callers take empty to mean no logo. Relative paths start at the program
// folder.
QString logoFile(const QString& setting) {
  QString path = normalizePath(setting);
  if (path.isEmpty() || path.split(QLatin1Char('/')).contains(QStringLiteral(".."))) return {};
  if (!QDir::isAbsolutePath(path)) path = ProgramFolder::path(path);
  if (!fileexist(path)) return {};
  return QImageReader(path).canRead() ? path : QString();
}

QString storedLogoPath(const QString& file) {
  const QString home = QDir(ProgramFolder::home()).canonicalPath();
  const QString full = QFileInfo(file).canonicalFilePath();
  // The added slash keeps a sibling folder from matching: with home /opt/app, /opt/app/img/a.png
  // becomes img/a.png, while /opt/app2/a.png is returned as given. A file that does not exist has
  // an empty canonical path and also comes back unchanged.
  if (!home.isEmpty() && full.startsWith(home + QLatin1Char('/'))) return full.mid(home.size() + 1);
  return file;
}

namespace {

void addLogo(Section& section, const QString& file, const QString& alignment, double top) {
  const QSize pixels = QImageReader(file).size();
  // An image whose size cannot be read gets no box at all.
  if (pixels.isEmpty()) return;
  Box& logo = section.addBox(BoxKind::Picture, kLogoBox);
  logo.pictureFile = file;
  logo.top = top;
  // Pixels go through twips to centimetres: 96 pixels are 1440 twips, about 2.54 cm.
  logo.width = pixels.width() * kTwipsPerPixel / kTwipsPerCm;
  logo.height = pixels.height() * kTwipsPerPixel / kTwipsPerCm;
  if (alignment == QLatin1String("0")) {
    logo.dock = Dock::Left;
  } else if (alignment == QLatin1String("1")) {
    logo.centerH = true;
  } else {
    logo.dock = Dock::Right;
  }
}

// A memo box for a header or footer text; multi-line texts get one line's height per line.
Box& addText(Section& section, const QString& name, const QString& text, double top, double fontSize,
             const ReportFont& base) {
  Box& box = section.addBox(BoxKind::Memo, name);
  box.text = text;
  box.top = top;
  box.width = kTextWidth;
  // A text with two line breaks counts as three lines and gets 1.8 cm.
  const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
  box.height = kLineHeight * static_cast<double>(lines);
  ReportFont font = base;
  font.size = fontSize;
  box.font = font;
  return box;
}

void addLine(Section& section, const QString& name, double top, double width) {
  Box& line = section.addBox(BoxKind::Line, name);
  line.left = 0;
  line.top = top;
  line.width = width;
  line.height = 0;
}

double contentBottom(const Section& section) {
  double bottom = 0;
  for (const Box& b : section.boxes) bottom = std::max(bottom, b.top + b.height);
  return bottom;
}

// The template's own page-header boxes go under what the settings made (directly under its line,
// or at the top when the settings made nothing), and the header reserves the band's height.
void placeDesignedHeader(Section& header, const Section& designed) {
  if (designed.boxes.isEmpty()) return;
  // Measured before any box is appended, so the designed boxes all shift by the same amount and
  // keep their distances from each other.
  const double offset = header.boxes.isEmpty() ? 0.0 : contentBottom(header) + kLineGap;
  for (Box b : designed.boxes) {
    b.top += offset;
    header.boxes.append(b);
  }
  const double bandHeight = std::max(designed.height, contentBottom(designed));
  header.height = std::max(header.height, offset + bandHeight);
}

}  // namespace

// The settings by index: 0 to 2 header texts, 3 to 5 footer texts, each left, centre, right; 6
// logo alignment; 7 logo place, "0" header or "1" footer; 8 logo file; 9 "1" for the lines. The
// designed header is taken by value, so clearing the template's own header cannot empty it.
void layOutPageFrame(Template& tpl, Section designedHeader, const std::array<QString, 10>& ymset,
                     const PageSwitches& switches) {
  if (switches.a3) tpl.page.paper = Paper::A3;
  tpl.grid.borderWidth = switches.boldLines ? 2 : 1;
  if (switches.blankRows) tpl.grid.appendBlankRows = true;

  const double width = tpl.page.pageWidth();
  const double top = tpl.page.topMargin;
  tpl.page.bottomMargin = kFrameBottomMargin;

  const QString logo = logoFile(ymset[8]);

  // Page header: as high as the top margin; the texts stand 1 cm down, or higher in a smaller
  // header, and the line runs under them.
  Section& header = tpl.pageHeader;
  header.clearBoxes();
  // With a top margin of 1.5 cm the texts start at 0.75, and a one-line text with its gap ends
  // exactly at 1.5; from 1.75 cm up they stay at 1.
  const double textTop = std::min(kHeaderTextTop, std::max(0.0, top - kLineHeight - kLineGap));
  if (!logo.isEmpty() && ymset[7] == QLatin1String("0")) addLogo(header, logo, ymset[6], textTop);
  // Starts one line down, so the line keeps its place when all three texts are empty.
  double textBottom = textTop + kLineHeight;
  const struct {
    const char* name;
    int align;
    Dock dock;
  } headerTexts[] = {{"bb1", Align::MiddleLeft, Dock::Left},
                     {"bb2", Align::MiddleCenter, Dock::None},
                     {"bb3", Align::MiddleRight, Dock::Right}};
  for (int i = 0; i < 3; ++i) {
    if (ymset[i].isEmpty()) continue;
    Box& box = addText(header, QString::fromLatin1(headerTexts[i].name), ymset[i], textTop, 9, tpl.font);
    box.align = headerTexts[i].align;
    box.dock = headerTexts[i].dock;
    box.centerH = headerTexts[i].dock == Dock::None;
    textBottom = std::max(textBottom, box.top + box.height);
  }
  if (ymset[9] == QLatin1String("1")) addLine(header, kHeaderLine, textBottom + kLineGap, width);
  header.height = std::max(top, contentBottom(header));
  placeDesignedHeader(header, designedHeader);

  // Page footer: the boxes of an earlier generation go first; the template's own stay.
  Section& footer = tpl.pageFooter;
  for (const QString& name : {kLogoBox, QStringLiteral("bh1"), QStringLiteral("bh2"), QStringLiteral("bh3"), kFooterLine}) {
    // Repeats until no box of that name is left; without this, laying out the same template again
    // would pile up duplicates.
    while (footer.removeBox(name)) {
    }
  }
  if (!logo.isEmpty() && ymset[7] == QLatin1String("1")) addLogo(footer, logo, ymset[6], kFooterTop);
  const struct {
    const char* name;
    int align;
    Dock dock;
  } footerTexts[] = {{"bh1", Align::TopLeft, Dock::Left},
                     {"bh2", Align::TopCenter, Dock::None},
                     {"bh3", Align::Top | Align::Right, Dock::Right}};
  for (int i = 0; i < 3; ++i) {
    if (ymset[3 + i].isEmpty()) continue;
    Box& box = addText(footer, QString::fromLatin1(footerTexts[i].name), ymset[3 + i], kFooterTop, 10, tpl.font);
    box.align = footerTexts[i].align;
    box.dock = footerTexts[i].dock;
    box.centerH = true;
  }
  if (ymset[9] == QLatin1String("1")) addLine(footer, kFooterLine, 0, width);
  if (Box* pageNumber = footer.box(kPageNumberBox)) {
    ReportFont font = pageNumber->font.value_or(tpl.font);
    font.size = kPageNumberPoints;
    pageNumber->font = font;
    pageNumber->top = 0;
    pageNumber->width = 7;
    pageNumber->centerH = true;
    pageNumber->dock = Dock::Right;
    pageNumber->align = Align::BottomRight;
  }
  // Never lower than the bottom margin set above; taller texts or a logo stretch it.
  footer.height = std::max(kFrameBottomMargin, contentBottom(footer));
}

// Zero switches the numbering off. Otherwise the parameter gets the current number before the
// caller's counter moves on: starting at 5, the first call stores 5 and leaves 6.
void countPage(Template& tpl, int& bbreload) {
  if (bbreload == 0) return;
  tpl.addParameter(QStringLiteral("编页")).setText(numberText(bbreload));
  ++bbreload;
}

}  // namespace ostrel::report
