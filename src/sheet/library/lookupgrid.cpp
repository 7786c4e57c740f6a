/*
 * Fills one lookup grid with quotas, materials, main materials or the guide of a bill item, and
 * reads codes back from it. Every filling goes through start, which clears the grid and records
 * the listing in listing_; the reading methods depend on that field to know which column holds the
 * code or the check box. The free functions build the library filters for these listings, or
 * search the library and choose what to show. Row 0 is the header, so entries begin at row 1.
 */
#include "sheet/library/lookupgrid.h"

#include "library/bills/billrules.h"
#include "store/numbers/values.h"
#include "base/wincolor.h"

#include <QColor>

#include <algorithm>

namespace ostrel::sheet {

namespace {

// The number of captions has to fit the column count given to start: nine here, seven for
// materials and six for main materials. The guide has ten captions and one more column without a
// caption.
const QString kQuotaHeader = QStringLiteral(
    "  |<序号 |<定额号      |<定额名称                           |^单位   |>基价    |人工费  |>材料费  |>机械费  ");
const QString kMaterialHeader = QStringLiteral(
    "  |<材机编号 |<名称                                       |<型号规格    |^单位   |>单价    |^材机类别");
const QString kGuideHeader = QStringLiteral(
    "       |<序号|<编号     |< 名称及说明                           |^单位   |>基价    |>人工费  |>材料费  |>机械费  |>管理费  ");
const QString kMainMaterialHeader = QStringLiteral(
    " |<材机编号 |<名称                                       |<型号规格              |^单位   |>单价    ");

constexpr int kGuideCols = 11;  // the ten captioned columns and the hidden process id

QString num(double value) { return numberText(value); }

// The quota's texts from column 1 on: id, number, name, unit, base price, labour, material,
// machinery (and, in the guide, the management fee).
QStringList quotaTexts(const library::Quota& q, const QString& gclb) {
  // The order follows kQuotaHeader from column 1 on. loadqdzy drops the leading id with mid(1),
  // because column 1 of the guide holds the check box instead.
  return {QString::number(q.id), q.deh, q.mc, q.dw, num(q.basePrice(gclb)), num(q.dergf), num(q.declf), num(q.dejxf)};
}

QColor rowColour(const DocSlot& doc, int entry) { return winColor(doc.shared().rowcolor[size_t(entry)]); }

}  // namespace

// A new grid shows the quota captions but counts as no listing, so checkCol, checkedCodes and
// currentCode find nothing in it.
LookupGrid::LookupGrid() { start(Listing::None, kQuotaHeader, 9); }

void LookupGrid::start(Listing listing, const QString& header, int cols) {
  // The methods that fill the grid already hold a batch when they call this, so batches have to
  // nest.
  GridModel::Batch batch(grid_);
  grid_.clear();
  grid_.setRows(1);
  grid_.setFixedRows(1);
  grid_.setFixedCols(0);
  grid_.setFormatString(header);
  // cols has the last word on the number of columns: the guide's eleventh has no caption and would
  // not come from the header text.
  grid_.setCols(cols);
  for (int c = 1; c < cols; ++c) grid_.setColFixedAlign(c, GridAlign::Center);
  // The grid as a whole accepts edits while all columns are locked, so a listing with check boxes
  // has only to open that one column.
  grid_.setEditable(true);
  for (int c = 0; c < cols; ++c) grid_.setColEditable(c, false);
  listing_ = listing;
}

// -1 stands for a listing without check boxes and makes checkedCodes answer an empty list.
int LookupGrid::checkCol() const {
  switch (listing_) {
    case Listing::Quotas: return 0;
    case Listing::BillGuide: return 1;
    default: return -1;
  }
}

void LookupGrid::listde(DocSlot& doc, const library::Filter& condition) {
  const library::QuotaLibrary lib(doc.dedb);
  std::vector<library::Quota> quotas;
  // When the library is closed or lacks the table, the empty list is still shown, so entries of an
  // earlier listing do not stay behind.
  if (doc.dedb.isOpen() && !lib.realTable(doc.detable).isEmpty()) quotas = library::QuotaTable(lib, doc.detable).list(condition);
  showQuotas(doc, quotas);
}

void LookupGrid::showQuotas(DocSlot& doc, const std::vector<library::Quota>& quotas) {
  // basePrice takes gclb, so an empty one is replaced first. The default is written to the
  // document itself and stays there after the listing is made.
  if (doc.gclb.isEmpty()) doc.gclb = QStringLiteral("一类");
  GridModel::Batch batch(grid_);
  start(Listing::Quotas, kQuotaHeader, 9);
  grid_.setColType(0, GridType::Boolean);
  grid_.setColEditable(0, true);
  for (const library::Quota& q : quotas) grid_.addRow(QStringList{QString()} + quotaTexts(q, doc.gclb));
  // An empty result gets one blank row, which gives setCurrent below a row to stand on; tickAll
  // and checkedCodes pass it over because it has no number.
  if (quotas.empty()) grid_.addRow();
  grid_.setCurrent(1, 2);
}

void LookupGrid::listcj(const DocSlot& doc, const library::Filter& condition) {
  const library::QuotaLibrary lib(doc.dedb);
  std::vector<library::Material> materials;
  if (doc.dedb.isOpen() && !lib.realTable(doc.cjtable).isEmpty()) materials = library::MaterialTable(lib, doc.cjtable).list(condition);
  showMaterials(materials);
}

void LookupGrid::showMaterials(const std::vector<library::Material>& materials) {
  GridModel::Batch batch(grid_);
  start(Listing::Materials, kMaterialHeader, 7);
  // The last column keeps the material's cjlb with its row without showing it.
  grid_.setColHidden(6, true);
  for (const library::Material& m : materials) grid_.addRow({QString(), m.cjid, m.mc, m.xhgg, m.dw, num(m.dedj), QString::number(m.cjlb)});
  // Unlike the quota listing, an empty result adds no blank row here, so the current cell is set
  // only when there is a row.
  if (grid_.dataRowCount() > 0) grid_.setCurrent(1, 1);
}

void LookupGrid::emptyMainMaterials() {
  // Leaves the captions alone with no rows below them, while listing_ still changes to main
  // materials.
  start(Listing::MainMaterials, kMainMaterialHeader, 6);
}

void LookupGrid::loadqdzy(DocSlot& doc, const QString& code) {
  if (doc.gclb.isEmpty()) doc.gclb = QStringLiteral("一类");
  GridModel::Batch batch(grid_);
  start(Listing::BillGuide, kGuideHeader, kGuideCols);
  // The hidden last column carries the process id zyid of process and quota rows.
  grid_.setColHidden(kGuideCols - 1, true);
  const int last = kGuideCols - 1;

  const library::QuotaLibrary lib(doc.dedb);
  const library::BillRules rules(lib);
  const std::optional<library::BillItem> item = doc.dedb.isOpen() ? rules.item(code) : std::nullopt;
  // The bill row is made even when the item is not found; it then shows its kind alone and the
  // guide ends there.
  const int billRow = grid_.addRow();
  grid_.setText(billRow, 1, QStringLiteral("清单"));
  if (item) {
    grid_.setText(billRow, 2, item->bh);
    grid_.setText(billRow, 3, item->mc);
    grid_.setText(billRow, 4, item->dw);
  }
  grid_.setOutlineLevel(billRow, 0);
  grid_.setBackColor({billRow, 1, billRow, last}, rowColour(doc, 0));
  if (!item) return;

  // Each process of each work content, in order, with the quotas linked to it.
  struct Linked {
    QString content, process;
    qint64 zyid;
    library::Quota quota;
  };
  // The links are gathered before rows are written, so a process or content without a linked quota
  // gets no row in this pass.
  std::vector<Linked> linked;
  bool anyProcess = false;
  const bool quotaTable = !lib.realTable(doc.detable).isEmpty();
  const std::vector<library::WorkContent> contents = rules.workContents(item->xmid);
  for (const library::WorkContent& wc : contents) {
    for (const library::Process& p : rules.processes(wc.nrid)) {
      // Noted before the quota table is asked for: it tells a bill without processes from one
      // whose processes have no quotas, and only the first lists bare contents below.
      anyProcess = true;
      if (!quotaTable) continue;
      for (const library::LinkedQuota& q : rules.linkedQuotas(p.zyid, doc.detable)) linked.push_back({wc.mc, p.mc, p.zyid, q.quota});
    }
  }

  QString lastContent, lastProcess;
  qint64 lastZyid = -1;
  for (const Linked& l : linked) {
    // If quotas q1 and q2 belong to process P of content A and q3 to process R of A, the rows are
    // A, P, q1, q2, R, q3. Comparing zyid as well keeps two processes of the same name apart.
    const bool processChanged = l.process != lastProcess || l.zyid != lastZyid;
    if (l.content != lastContent && processChanged) {
      const int r = grid_.addRow();
      grid_.setText(r, 1, QStringLiteral("内容"));
      grid_.setText(r, 3, l.content);
      grid_.setOutlineLevel(r, 1);
      grid_.setBackColor({r, 1, r, last}, rowColour(doc, 3));
    }
    if (processChanged) {
      const int r = grid_.addRow();
      grid_.setText(r, 3, l.process);
      grid_.setText(r, last, QString::number(l.zyid));
      grid_.setOutlineLevel(r, 2);
      grid_.setBackColor({r, 1, r, last}, rowColour(doc, 2));
    }
    // The texts fill all eleven columns: a blank, "0" for the box, seven quota texts in columns 2
    // to 8, the listing fee in 9 and zyid in 10.
    const int r = grid_.addRow(QStringList{QString(), QStringLiteral("0")} + quotaTexts(l.quota, doc.gclb).mid(1) +
                               QStringList{num(l.quota.listingFee(doc.gclb)), QString::number(l.zyid)});
    grid_.setCellCheckBox(r, 1, true);
    // Column 1 opens for editing once a quota row exists; a guide without quotas stays locked
    // throughout.
    grid_.setColEditable(1, true);
    grid_.setOutlineLevel(r, 3);
    lastContent = l.content;
    lastProcess = l.process;
    lastZyid = l.zyid;
  }
  // A bill whose contents have no processes at all still shows those contents, without colour and
  // without rows below them.
  if (linked.empty() && !anyProcess) {
    for (const library::WorkContent& wc : contents) {
      const int r = grid_.addRow();
      grid_.setText(r, 1, QStringLiteral("内容"));
      grid_.setText(r, 3, wc.mc);
      grid_.setOutlineLevel(r, 1);
    }
  }

  // Goes from the bottom up, since removing a row moves the later ones and would make a downward
  // loop skip some. The bill row is left out of the test, as it may have no name.
  for (int r = grid_.rows() - 1; r > billRow; --r) {
    const QString name = grid_.text(r, 3);
    if (name.isEmpty() || name == QStringLiteral("0")) grid_.removeDataRows(r);
  }
  // With the bill in row 1, three grid rows mean the header, the bill and one row more. That lone
  // row is removed, so a single content without processes leaves only the bill row.
  if (grid_.rows() == billRow + 2) grid_.removeDataRows(billRow + 1);
  grid_.setCurrent(billRow, 2);
}

void LookupGrid::tickAll() {
  // The guide has check boxes too, but its quotas are ticked one by one; this acts on the quota
  // listing alone.
  if (listing_ != Listing::Quotas) return;
  for (int r = 1; r < grid_.rows(); ++r) {
    if (!grid_.text(r, 2).isEmpty()) grid_.setChecked(r, 0, true);
  }
}

bool LookupGrid::lists(const QString& code) const {
  const int col = listing_ == Listing::Materials ? 1 : 2;
  return grid_.findRow(code, 1, col) >= 0;
}

QStringList LookupGrid::checkedCodes() const {
  QStringList codes;
  const int col = checkCol();
  if (col < 0) return codes;
  for (int r = 1; r < grid_.rows(); ++r) {
    // The bill row of a guide has a number in column 2 but no box, and the blank row of an empty
    // quota listing has no number; the tests keep both out.
    if (grid_.hasCheckBox(r, col) && grid_.isChecked(r, col) && !grid_.text(r, 2).isEmpty()) codes << grid_.text(r, 2);
  }
  return codes;
}

QString LookupGrid::currentCode() const {
  const int r = grid_.row();
  // Row 0 is the header, and a value below it means no current row; neither has a code.
  if (r < 1) return {};
  switch (listing_) {
    case Listing::Quotas: return grid_.text(r, 2);
    // Without the check box test, the bill row would give its bill number as if it were a quota's.
    case Listing::BillGuide: return grid_.hasCheckBox(r, 1) ? grid_.text(r, 2) : QString();
    case Listing::Materials:
    case Listing::MainMaterials: return grid_.text(r, 1);
    default: return {};
  }
}

void LookupGrid::locate(const QString& code) {
  const int r = grid_.findRow(code, 1, listing_ == Listing::Materials ? 1 : 2);
  // A code that is not listed leaves the current cell where it was.
  if (r >= 0) grid_.setCurrent(r, 0);
}

// Moves the lookup listing to the entry a sheet row was made from, and refills it with similar
// codes when that entry is not listed. The answer true means the listing was replaced, not that
// the number was found in it.
bool followNumber(DocSlot& doc, LookupGrid& list, int kbtab, qint64 id) {
  if (kbtab < 1 || kbtab > 3) return false;
  // Of a combined debh such as "1-2+1-3*2" the part before the first "+" and then before the first
  // "*" is kept, here "1-2".
  const QString debh = doc.gcdb.scalar(QStringLiteral("SELECT debh FROM tjb WHERE id = ?"), {id}).toString();
  // A combined number is followed by its first quota.
  const QString number = debh.section(QLatin1Char('+'), 0, 0).section(QLatin1Char('*'), 0, 0);
  if (number.isEmpty()) return false;
  bool refilled = false;
  if (!list.lists(number)) {
    library::Filter condition = library::Filter::all();
    if (kbtab == 3) {
      // Dropping the last two characters brings in neighbouring materials: "0123456" is searched
      // as "*01234*". The max keeps the length from going below zero for a code of one character.
      condition.like(QStringLiteral("cjid"), QLatin1Char('*') + number.left(std::max<qsizetype>(number.size() - 2, 0)) + QLatin1Char('*'));
      list.listcj(doc, condition);
    } else {
      // The last character is left open, so "1-25" is searched as "*1-2?" and its neighbours are
      // listed with it. The number is not empty here, so the length stays at 0 or more.
      condition.like(QStringLiteral("deh"), QLatin1Char('*') + number.left(number.size() - 1) + QLatin1Char('?'));
      list.listde(doc, condition);
    }
    refilled = true;
  }
  list.locate(number);
  return refilled;
}

library::Filter templateCondition(const QStringList& quotaNumbers) {
  // One matching number has to be enough; joined with all(), a quota would need to bear every
  // number of the template at once.
  library::Filter filter = library::Filter::any();
  for (const QString& number : quotaNumbers) filter.equal(QStringLiteral("deh"), number);
  return filter;
}

library::Filter chapterCondition(const QVariant& syid) {
  library::Filter filter = library::Filter::all();
  filter.equal(QStringLiteral("sybh"), syid);
  return filter;
}

// Goes from a chapter title to its code sybid and filters materials by it. No value means that the
// title names no chapter or the library cannot be asked, so there is no condition to list by.
std::optional<library::Filter> catalogueCondition(const DocSlot& doc, const QString& title) {
  const library::QuotaLibrary lib(doc.dedb);
  if (!doc.dedb.isOpen() || lib.realTable(QStringLiteral("cjsyb")).isEmpty()) return std::nullopt;
  const std::optional<library::MaterialChapter> chapter = library::MaterialChapterTable(lib).byTitle(title);
  if (!chapter) return std::nullopt;
  library::Filter filter = library::Filter::all();
  filter.equal(QStringLiteral("sybh"), chapter->sybid);
  return filter;
}

std::optional<library::Filter> standardItemCondition(const QString& nodeText) {
  const qsizetype blank = nodeText.indexOf(QLatin1Char(' '));
  // Texts from standardItemTree have a blank between number and name for classes 2 to 5. Class 1
  // uses a point, so its text gives no condition unless a blank stands inside it.
  if (blank < 0) return std::nullopt;
  const QString name = nodeText.mid(blank + 1).trimmed();
  library::Filter filter = library::Filter::any();
  // The first four characters give two patterns of two, and either may match: "挖一般土方" is searched
  // as "*挖一*" and "*般土*".
  if (name.size() >= 4) {
    filter.like(QStringLiteral("mc"), QLatin1Char('*') + name.mid(0, 2) + QLatin1Char('*'));
    filter.like(QStringLiteral("mc"), QLatin1Char('*') + name.mid(2, 2) + QLatin1Char('*'));
  } else {
    filter.like(QStringLiteral("mc"), QLatin1Char('*') + name.left(2));
  }
  return filter;
}

QString emptyKeywordMessage() { return QStringLiteral("请输入要查询的关键字！"); }

bool searchLibrary(DocSlot& doc, int kbtab, const QString& keyword, LookupGrid& list) {
  // The last character decides: "0101" is taken as a code, "挖土" as a name. Search 2 ignores this
  // and tries both columns.
  const bool byCode = !keyword.isEmpty() && keyword.back().isDigit();
  const QString pattern = QLatin1Char('*') + keyword + QLatin1Char('*');
  auto like = [&pattern](const char* column) {
    library::Filter filter = library::Filter::all();
    filter.like(QLatin1String(column), pattern);
    return filter;
  };
  const library::QuotaLibrary lib(doc.dedb);
  if (!doc.dedb.isOpen()) return false;
  switch (kbtab) {
    case 1: {
      const std::vector<library::BillItem> items = library::BillRules(lib).items(like(byCode ? "bh" : "mc"));
      if (items.empty()) return false;
      // The guide shows one bill at a time, so only the first item found is used.
      list.loadqdzy(doc, items.front().bh);
      return true;
    }
    case 2: {
      if (lib.realTable(doc.detable).isEmpty()) return false;
      const library::QuotaTable table(lib, doc.detable);
      // The number is tried before the name, and the first column with hits is shown alone. When
      // neither has any, the listing stays as it was.
      for (const char* column : {"deh", "mc"}) {
        const std::vector<library::Quota> quotas = table.list(like(column));
        if (quotas.empty()) continue;
        list.showQuotas(doc, quotas);
        return true;
      }
      return false;
    }
    case 3: {
      if (lib.realTable(doc.cjtable).isEmpty()) return false;
      const std::vector<library::Material> materials = library::MaterialTable(lib, doc.cjtable).list(like(byCode ? "cjid" : "mc"));
      if (materials.empty()) return false;
      list.showMaterials(materials);
      return true;
    }
    case 4:
      // The one search that changes the grid and still answers false: the earlier listing is
      // cleared although nothing was looked up.
      list.emptyMainMaterials();
      return false;
    default: return false;
  }
}

}  // namespace ostrel::sheet
