#pragma once
// One open project document (a document slot) and the program-wide values its core code reads.

#include "document/docsettings.h"
#include "store/database.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QLockFile;

namespace ostrel {

namespace calc {
struct EngineState;
}
namespace report {
struct ReportState;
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

// Everything kept for one open project document.
struct DocSlot {
  QString ckslot;             // slot number as text while taken; empty = free
  QString gcfile;             // real project file (not the working copy); empty = no document
  QString workfile;           // the working copy the document edits
  std::shared_ptr<QLockFile> worklock;  // held while this document uses its working copy
  store::Database gcdb;       // project database (the working copy)
  store::Database dedb;       // quota-library database of the document
  // What the engine keeps for the document (calc/enginestate.h); dropped when another document
  // opens in the slot or the document closes.
  std::shared_ptr<calc::EngineState> engineState;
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

  // The report tab's state of the document (report/reportstate.h).
  std::shared_ptr<report::ReportState> reportState;

  // Document defaults set when it opens.
  int kbtab = 4;                           // page of the library pane (4 standard items)
  int fylx = 1;                            // fee-table kind 1..4 (csxmb, qtcsf, qtxmf, qtgzf)

  DocSettings settings;                    // what the project's settings rows give the document window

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
