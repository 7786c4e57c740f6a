#pragma once
// The bill-rule library of a library file: chapters (qdzj), bill items (qdxm), work contents
// (gznr), processes (zyxm), linked quotas (qdde), characteristics (tzxm) and their values (tzzb).
// A library without these tables has an empty bill-rule library: readers answer nothing, writers
// raise store::StoreError. New keys follow the library's rules: qdxm and gznr take the key of the
// last row in stored order plus 1, zyxm and qdde the largest key plus 1 (1 in an empty table).

#include "library/filter.h"
#include "library/quotalibrary.h"
#include "library/quotatables.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace ostrel::library {

struct BillChapter {
  QString ID;    // chapter code; its length gives the level
  QString mc;    // name (tree text and lookup key)
  QString RULE;  // rule text
  QString sm;    // explanation
};

struct BillItem {
  qint64 xmid = 0;
  QString zjid;  // chapter (qdzj.ID)
  QString bh;    // bill code
  QString mc, dw;
  QString RULE;  // measurement rule
  QString sm;    // explanation
};

struct WorkContent {
  qint64 nrid = 0;
  qint64 xmid = 0;
  QString mc;
};

struct Process {
  qint64 zyid = 0;
  qint64 nrid = 0;
  QString mc;
};

// A quota linked to a process, as the quota table holds it.
struct LinkedQuota {
  qint64 zmid = 0;
  qint64 zyid = 0;
  Quota quota;
};

struct Characteristic {
  qint64 tzid = 0;
  QString mc, dw;
};

class BillRules {
 public:
  explicit BillRules(QuotaLibrary lib) : lib_(std::move(lib)) {}

  // Chapters in stored order, ID the first and mc the third column.
  std::vector<BillChapter> chapters() const;
  // Rename a chapter and store its explanation, the chapter given by its ID.
  void setChapterName(const QString& id, const QString& mc);
  void setChapterExplanation(const QString& id, const QString& sm);

  // The first bill item of a code (exact code, compared without regard to case).
  std::optional<BillItem> item(const QString& bh) const;
  std::vector<BillItem> items(const Filter& filter) const;
  qint64 addItem(const QString& zjid, const QString& bh, const QString& mc, const QString& dw);
  // Stores one of bh, mc, dw, RULE, sm of an item.
  void updateItem(qint64 xmid, const QString& column, const QVariant& value);
  // Deletes an item and its work contents (their processes and links stay).
  void removeItem(qint64 xmid);

  std::vector<WorkContent> workContents(qint64 xmid) const;
  qint64 addWorkContent(qint64 xmid, const QString& mc);
  // Work contents are found by their item and name.
  void renameWorkContent(qint64 xmid, const QString& oldName, const QString& mc);
  void removeWorkContents(qint64 xmid, const QString& mc);

  std::vector<Process> processes(qint64 nrid) const;
  qint64 addProcess(qint64 nrid, const QString& mc);
  void renameProcess(qint64 zyid, const QString& mc);
  void removeProcess(qint64 zyid);

  // Quotas linked to a process that the quota table holds (links to unknown numbers stay unseen).
  std::vector<LinkedQuota> linkedQuotas(qint64 zyid, const QString& quotaTable) const;
  // Links quota numbers to a process with consecutive keys; answers the first key.
  qint64 addLinks(qint64 zyid, const QStringList& dehs);
  void removeLink(qint64 zyid, const QString& deh);

  std::vector<Characteristic> characteristics(qint64 xmid) const;
  // The allowed values of a characteristic in stored order.
  QStringList characteristicValues(qint64 tzid) const;

 private:
  QString table(const char* name) const { return lib_.table(QLatin1String(name)); }
  bool has(const char* name) const { return !lib_.realTable(QLatin1String(name)).isEmpty(); }
  qint64 nextAfterLastRow(const char* name) const;
  qint64 nextAfterLargest(const char* name, const char* key) const;
  QuotaLibrary lib_;
};

}  // namespace ostrel::library
