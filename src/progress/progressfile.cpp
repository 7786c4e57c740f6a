/*
 * Reads and writes the progress database: rows of gcxx become Period values, and xtb holds the
 * path of the followed project. create copies the template and proves the copy by opening it once;
 * open is the other way to get a usable object and checks the tables before handing the connection
 * over. Reads go through one shared select text and periodOf, so columns are matched by name.
 * setField is the writing path for the figures and also keeps the percentage and the receivable in
 * step with the amounts they derive from.
 */
#include "progress/progressfile.h"

#include "base/compute.h"
#include "store/numbers/values.h"

#include <QDir>
#include <QFileInfo>

namespace ostrel::progress {

namespace {

// Built on the first call and kept for later ones. isField compares against these exact names,
// case included. A column added here also has to be added to kPeriodSelect, periodOf and
// Period::text, otherwise it can be stored but not shown.
const QStringList& fieldColumns() {
  static const QStringList columns{QStringLiteral("mc"), QStringLiteral("zj"),   QStringLiteral("jd"),  QStringLiteral("gq"),
                                   QStringLiteral("bf"), QStringLiteral("fk"),   QStringLiteral("sk"),  QStringLiteral("kgrq"),
                                   QStringLiteral("jhcb"), QStringLiteral("sjcb"), QStringLiteral("note")};
  return columns;
}

Period periodOf(const store::Row& r) {
  Period p;
  p.syid = r.value(QStringLiteral("syid")).toInt();
  p.mc = r.value(QStringLiteral("mc")).toString();
  p.zj = val(r.value(QStringLiteral("zj")));
  p.jd = val(r.value(QStringLiteral("jd")));
  p.gq = val(r.value(QStringLiteral("gq")));
  p.bf = val(r.value(QStringLiteral("bf")));
  p.fk = val(r.value(QStringLiteral("fk")));
  p.sk = val(r.value(QStringLiteral("sk")));
  p.kgrq = r.value(QStringLiteral("kgrq")).toString();
  p.jhcb = val(r.value(QStringLiteral("jhcb")));
  p.sjcb = val(r.value(QStringLiteral("sjcb")));
  p.note = r.value(QStringLiteral("note")).toString();
  return p;
}

const QString kPeriodSelect = QStringLiteral("select syid,mc,zj,jd,gq,bf,fk,sk,kgrq,jhcb,sjcb,note from gcxx");

}  // namespace

// The window compares this text with what stands in the field to decide whether something was
// edited, so a change of format here also changes what counts as an edit. An unknown column gives
// an empty text.
QString Period::text(const QString& column) const {
  const auto amount = [](double v) { return formatNumber(v, QStringLiteral("0.00")); };
  if (column == QLatin1String("mc")) return mc;
  if (column == QLatin1String("kgrq")) return kgrq;
  if (column == QLatin1String("note")) return note;
  if (column == QLatin1String("zj")) return amount(zj);
  if (column == QLatin1String("jd")) return amount(jd);
  if (column == QLatin1String("gq")) return amount(gq);
  if (column == QLatin1String("bf")) return amount(bf);
  if (column == QLatin1String("fk")) return amount(fk);
  if (column == QLatin1String("sk")) return amount(sk);
  if (column == QLatin1String("jhcb")) return amount(jhcb);
  if (column == QLatin1String("sjcb")) return amount(sjcb);
  return {};
}

QString ProgressFile::pathFor(const QString& projectPath, const QString& folder) {
  return QDir(folder).filePath(getfname(projectPath) + QStringLiteral(".qzjd"));
}

ProgressFile::Creation ProgressFile::create(const QString& templatePath, const QString& target, const QString& key) {
  if (!fileexist(templatePath)) return Creation::NoTemplate;
  if (QFileInfo::exists(target)) return Creation::Exists;
  if (!copyfile(templatePath, target))
    throw store::StoreError(QStringLiteral("不能建立进度文件：") + QDir::toNativeSeparators(target));
  // Adds the owner's write permission to those the copy has, because open below asks for read and
  // write access.
  QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
  // The copy must open with the key: a template of another kind is not kept.
  try {
    // The opened object is dropped at once; the caller opens the file again for use.
    open(target, key);
  } catch (const store::StoreError&) {
    // Without the removal the next attempt would find the refused copy and answer Exists. The
    // existence check above guarantees that the file deleted here is the one just copied.
    QFile::remove(target);
    throw;
  }
  return Creation::Made;
}

ProgressFile ProgressFile::open(const QString& path, const QString& key) {
  const QString refused = QStringLiteral("不是进度文件，或文件已损坏：") + QDir::toNativeSeparators(path);
  store::Database db;
  try {
    db = store::Database::open(path, key, store::OpenMode::ReadWrite);
    // A missing table throws inside the try, so it ends in the same handler and gives the same
    // message as a wrong key or a damaged file.
    for (const char* table : {"xtb", "gcxx", "xmb", "tjb", "jdsl"}) {
      if (!db.hasTable(QString::fromLatin1(table))) throw store::StoreError(refused);
    }
  } catch (const store::StoreError& e) {
    // Closed before the error leaves, so that create can delete the file; an open database file
    // cannot be deleted on Windows.
    db.close();
    throw store::StoreError(refused, e.code());
  }
  return ProgressFile(std::move(db));
}

// The path is taken by position, so the column order of xtb matters here; a row of one column
// counts as no path.
QString ProgressFile::projectPath() const {
  const auto row = db_.queryOne(QStringLiteral("select * from xtb limit 1"));
  return row && row->size() > 1 ? (*row)[1].toString() : QString();
}

// Updates a single row, the one with the lowest rowid; further rows of xtb keep their nr.
void ProgressFile::setProjectPath(const QString& path) const {
  store::Transaction tx = db_.transaction();
  if (db_.scalar(QStringLiteral("select count(*) from xtb")).toInt() == 0)
    db_.execute(QStringLiteral("insert into xtb (mc, nr) values ('gcmc', ?)"), {path});
  else
    db_.execute(QStringLiteral("update xtb set nr=? where rowid=(select min(rowid) from xtb)"), {path});
  tx.commit();
}

// The order by syid sets the order in which the window lists its tree items and grid columns.
std::vector<Period> ProgressFile::periods() const {
  std::vector<Period> list;
  for (const store::Row& r : db_.query(kPeriodSelect + QStringLiteral(" order by syid"))) list.push_back(periodOf(r));
  return list;
}

std::optional<Period> ProgressFile::period(int syid) const {
  const auto r = db_.queryOne(kPeriodSelect + QStringLiteral(" where syid=?"), {syid});
  if (!r) return std::nullopt;
  return periodOf(*r);
}

bool ProgressFile::isDivided() const { return db_.scalar(QStringLiteral("select count(*) from gcxx")).toInt() > 0; }

bool ProgressFile::isField(const QString& column) { return fieldColumns().contains(column); }

bool ProgressFile::isAmount(const QString& column) {
  return isField(column) && column != QLatin1String("mc") && column != QLatin1String("kgrq") && column != QLatin1String("note");
}

// Answers false for an unknown column or period before a transaction is opened, so a refusal
// leaves the row untouched.
bool ProgressFile::setField(int syid, const QString& column, const QString& text) const {
  if (!isField(column)) return false;
  std::optional<Period> before = period(syid);
  if (!before) return false;
  QVariant value = text;
  if (isAmount(column)) {
    if (!text.trimmed().isEmpty() && !isNumeric(text)) return false;
    value = val(text);
  }
  store::Transaction tx = db_.transaction();
  // The column comes from the fixed list above, never from the caller's text.
  db_.execute(QStringLiteral("update gcxx set ") + column + QStringLiteral("=? where syid=?"), {value, syid});
  // Read again inside the transaction, so the derived figures below use the new value together
  // with the stored other one.
  const Period p = *period(syid);
  // With gq 25 and jd 80 this stores 31.25. A percentage typed by hand stays until jd or gq is
  // next set.
  if ((column == QLatin1String("jd") || column == QLatin1String("gq")) && p.jd != 0)
    db_.execute(QStringLiteral("update gcxx set bf=? where syid=?"), {roundHalfAway(p.gq * 100 / p.jd, 2), syid});
  // With gq 1000 and fk 300 this stores 700. A change of jd does not touch sk.
  if (column == QLatin1String("gq") || column == QLatin1String("fk"))
    db_.execute(QStringLiteral("update gcxx set sk=? where syid=?"), {roundHalfAway(p.gq - p.fk, 2), syid});
  tx.commit();
  return true;
}

}  // namespace ostrel::progress
