#pragma once
// One open project document (a document slot) and the program-wide values its core code reads.

#include "store/database.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;

namespace ostrel {

namespace calc {
class clsExpressionParser;
class KeptUnit;
class Operation;
class UnitSums;
}

inline constexpr int kSlotCount = 4;

// Values every document shares, owned by the application: the standards and settings databases, the
// row colours and the fee-type names. Core code reaches them through its document (DocSlot::program).
using RowColours = std::array<unsigned, 4>;

struct ProgramValues {
  static const RowColours& defaultRowColours() {
    static const RowColours colours{0xC8FFFF, 0xCAFFCA, 0xFFF8F0, 0xEEF9FF};
    return colours;
  }

  store::Database xtdb;       // standards database st.stk, read-only for the whole run
  store::Database setdb;      // settings database glzj.sys, held while the project manager is loaded
  RowColours rowcolor = defaultRowColours();  // Windows colours 0x00BBGGRR
  QString dqlist;             // chapter names offered for a chapter row's name, each followed by "|"
  QStringList fymc{QStringLiteral("人工费"), QStringLiteral("材料费"), QStringLiteral("机械费"), QStringLiteral("配合比材料费"),
                   QStringLiteral("主材费"), QStringLiteral("设备费"), QStringLiteral("管理费"), QStringLiteral("管理费")};
};

// Captions and visibility flags of a tab strip as a project's settings give them (选项页, 分项选项页,
// 其他项目). Item i names tab i; an empty list leaves the window's design captions; a flag that is
// no truth value leaves that tab's visibility as it is.
struct TabStripSetting {
  QStringList captions;
  QList<std::optional<bool>> visible;
};

// An estimate row of a unit whose figures are to be computed again, with the rows above it and the
// unit's totals (calc/staleness.h).
struct StaleRow {
  int unit = 0;
  int sheet = 1;     // 1 the estimate, 10 the self-procured material sheet
  qint64 id = 0;     // tjb.id
  int costing = 0;   // 0 only summed from its children; 1 costed from its lines; 5 rebuilt as a leaf
};

// Everything kept for one open project document.
struct DocSlot {
  QPointer<QObject> gcform;   // the document window of the slot (reused when the slot is used again)
  QString ckslot;             // slot number as text while taken; empty = free
  QString gcfile;             // real project file (not the working copy); empty = no document
  QString workfile;           // the working copy the document edits
  std::shared_ptr<QLockFile> worklock;  // held while this document uses its working copy
  store::Database gcdb;       // project database (the working copy)
  store::Database dedb;       // quota-library database of the document
  std::map<int, unsigned> stale;  // stale derived figures by unit (calc/staleness.h)
  std::vector<StaleRow> staleRows;  // rows to compute again, in the order marked (calc/staleness.h)
  calc::Operation* operation = nullptr;  // the command writing figures now (calc/operation.h)
  int flreload = 0;           // -1: reload the fee-rate cache on the next row costing
  std::shared_ptr<calc::clsExpressionParser> evaluator;  // the document's formula evaluator and its variables
  std::vector<std::vector<QString>> flcache;  // fee-rate cache: rate text by [program line][fee class] (calc/rates/feerates.h)
  int dqsy = 0;               // unit project in use (xmb.id, the sy of its rows)
  QString dekmc;              // quota-library name (.gde file name without extension)
  QString qdkmc;              // bill-rule library name
  std::optional<int> zblx;    // pricing mode 0..5 (0 招标文件 ... 5 建议估算)
  QString gclb;               // project class 一类/二类/...
  QString deqz, xtmc;         // QuotaPrefix and xtmc1 of the library
  QString xtmc0;              // xtmc1 of the first library the document opened (quotas of other systems are marked)
  QString detable = QStringLiteral("deb"), cjtable = QStringLiteral("cjb");  // library's quota and resource tables
  int xmdl = 0, xmxl = 0;     // PType and FType of the project category in 项目表
  QString dqlist;             // region names, each followed by "|"

  // Values the original kept once for the whole program; here they belong to their document.
  QString xsfmt = QStringLiteral("0.00");  // amount format
  std::array<bool, 30> xtcs{};             // project option switches (报表设置)
  QList<bool> fxym;                        // visibility of the lower tab pages
  std::array<QString, 10> ymset;           // report header and footer settings 设置0..设置9
  std::array<bool, 6> gxbz{};              // pages to reload when next shown: 1 fee rates, 4 and 5 the summary grid
  QString gclbmc;                          // project category name
  QString flcols;                          // select list of the fee-rate grid
  double glfnr = 0;                        // management-fee base of the engine
  double rcjhj = 0;                        // labour-material-machine total of the engine
  std::optional<int> engineUnit;           // the unit project glfnr and rcjhj were computed for
  std::shared_ptr<calc::UnitSums> sums;    // sums over the rows of a unit kept between edits (calc/kept/unitsums.h)
  std::shared_ptr<calc::KeptUnit> kept;  // the rows and lines of the last recalculated unit (calc/kept/keptunit.h)

  // The report tab of the document.
  int bbreload = 0;            // 0 until a report is loaded; then the running page number ("编页") + 1
  int bbpart = 1;              // part of the report shown (the viewer's tag), from 1
  int bbys = 0;                // part count of the report shown; 0 = one part, paged by the viewer
  QString bbfile;              // template file the report shown came from; empty = stored design
  bool buta3 = false;          // page switches of the report toolbar: A3 paper,
  bool butline = false;        // bold grid lines,
  bool butblank = false;       // blank rows filling the last page
  QString bbfyl;               // ",f1,f2,..." the fee-result columns of the unit's fee lines
  QStringList bbfymc;          // the parameter name of each fee line
  QStringList hzmc;            // the key of each part of a paged report (chapter code or row id), from part 1
  int bbbz = 0;                // -1 while a supplementary sub-item report is generated
  double bbje = 0;             // quantity of the item analysed by the current part
  QString bcde;                // quota number of the supplementary sub-item chosen for the report

  // Document defaults set when it opens.
  int kbtab = 4;                           // page of the library pane (4 standard items)
  int fylx = 1;                            // fee-table kind 1..4 (csxmb, qtcsf, qtxmf, qtgzf)

  // What the project's settings rows give the document window.
  QString lrl = QStringLiteral("35");      // text of the profit-rate box (利润率, percent)
  QString fcxs;                            // text of the auxiliary-material coefficient box (辅材系数)
  QStringList fcxslist;                    // coefficients offered in that box
  QString bzyj;                            // basis-of-estimate text (编制依据)
  TabStripSetting maintabs;                // main tab strip (选项页)
  TabStripSetting lowertabs;               // lower detail tabs (分项选项页); their flags go to fxym
  TabStripSetting otherfees;               // the four other-fee tools of the fee tab (其他项目)
  std::array<QString, 4> xlmc;             // last choice of the four file boxes (下拉名称0..3)

  quint64 activated = 0;                   // order of the slot's last activation (0 = never)

  // The program-wide values; a document that belongs to no application sees the defaults, without databases.
  const ProgramValues* program = nullptr;
  const ProgramValues& shared() const {
    static const ProgramValues none;
    return program ? *program : none;
  }

  bool isTaken() const { return !ckslot.isEmpty(); }
};

}  // namespace ostrel
