#pragma once
// The bill-rule library of a library file: chapters (qdzj), bill items (qdxm), work contents
// (gznr), processes (zyxm), linked quotas (qdde), characteristics (tzxm) and their values (tzzb).
// A library without these tables has an empty bill-rule library: readers answer nothing, writers
// raise store::StoreError. A new key is the largest key in use plus 1 (1 in an empty table), where
// the keys in use include those that rows of the tables below still name, so a new row never adopts
// rows left behind by an old deletion. Deletions take the rows below with them.

#include "library/filter.h"
#include "library/quotalibrary.h"
#include "library/quotas/quotatables.h"

#include <QString>
#include <QVariant>

#include <initializer_list>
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
  // A new item of a chapter whose code is its key (followed by "-n" when another item has that
  // code); answers the key.
  qint64 addItemWithOwnCode(const QString& zjid);
  // Stores one of bh, mc, dw, RULE, sm of an item. A code is trimmed; an empty one or one another
  // item has is refused (store::StoreError with the message for the user).
  void updateItem(qint64 xmid, const QString& column, const QVariant& value);
  // Deletes an item with its work contents, their processes and links, and its characteristics
  // with their values, in one transaction.
  void removeItem(qint64 xmid);

  std::vector<WorkContent> workContents(qint64 xmid) const;
  qint64 addWorkContent(qint64 xmid, const QString& mc);
  void renameWorkContent(qint64 nrid, const QString& mc);
  // Deletes a work content with its processes and their links, in one transaction.
  void removeWorkContent(qint64 nrid);

  std::vector<Process> processes(qint64 nrid) const;
  qint64 addProcess(qint64 nrid, const QString& mc);
  void renameProcess(qint64 zyid, const QString& mc);
  // Deletes a process with its links, in one transaction.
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
  // The largest value of that key column over the tables given (those present) plus 1.
  qint64 nextKey(const char* key, std::initializer_list<const char*> tables) const;
  void removeLinksOf(const QString& processes, const QVariantList& params);
  void removeProcessesOf(const QString& contents, const QVariantList& params);
  QuotaLibrary lib_;
};

}  // namespace ostrel::library
