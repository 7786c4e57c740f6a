/*
 * Fills AppState with program-wide values and finds the files and folders of the program folder.
 * Its files may be absent: the loaders then leave the state as it was, and the finders return an
 * empty result.
 */
#include "shell/mainload.h"

#include "base/compute.h"
#include "base/programfolder.h"
#include "base/textitems.h"
#include "store/numbers/values.h"

#include <QDir>

namespace ostrel {

void setBrandingValues(AppState& state, const Branding& branding) {
  state.apptitle = branding.apptitle;
  state.lxdw = branding.lxdw;
  state.wzurl = branding.wzurl;
  state.serviceUrl = branding.serviceUrl;
  state.zdjurl = branding.zdjurl;
  state.fwdz = {QString(), branding.fwdz1};
}

void setFixedNames(AppState& state) {
  state.setdbname = QStringLiteral("glzj.sys");
  state.bbwj = QStringLiteral("公路版本.txt");
  state.cpdm = QStringLiteral("gl");
  state.jgini = QStringLiteral("gljg.ini");
}

std::array<unsigned, 4> parseRowColours(const QString& text, std::array<unsigned, 4> colours) {
  const QStringList items = readTextItems(text, 4);
  // Position decides the colour: the items 255, abc, 0 set the first to 255, keep the second and
  // set the third to 0. The limit of four keeps the index inside the array.
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (!isNumeric(items.at(i))) continue;
    const double v = val(items.at(i));
    // The fraction is dropped, 12.7 giving 12; a value below 0 or above 16777215 keeps the old
    // colour.
    if (v >= 0 && v <= 0xFFFFFF) colours[static_cast<size_t>(i)] = static_cast<unsigned>(v);
  }
  return colours;
}

void loadRowColours(AppState& state) {
  const auto text = readTextFile(ProgramFolder::path(QStringLiteral("设置.ini")));
  if (text && !text->trimmed().isEmpty()) state.rowcolor = parseRowColours(*text, state.rowcolor);
}

void openStandards(AppState& state) {
  const QString path = ProgramFolder::path(QStringLiteral("定额文件/st.stk"));
  if (!fileexist(path)) return;
  state.xtdb = store::Database::open(path, QString(), store::OpenMode::ReadOnly);
  // An empty table leaves idzd unchanged.
  if (const auto row = state.xtdb.queryOne(QStringLiteral("select * from id")); row && row->size() > 0) {
    state.idzd = (*row)[0];
  }
}

QStringList helpDocuments() {
  return QDir(ProgramFolder::path(QStringLiteral("帮助文件"))).entryList(QDir::Files, QDir::Name);
}

QStringList libraryNames() {
  QStringList names = QDir(ProgramFolder::path(QStringLiteral("定额文件")))
                          .entryList({QStringLiteral("*.gde")}, QDir::Files, QDir::Name);
  // Removes ".gde"; the filter ignores case, so "A.GDE" is listed too and gives "A".
  for (QString& n : names) n.chop(4);
  return names;
}

QString helpFile() {
  // The order is the preference: the .doc manual is returned only when the .chm help is missing.
  for (const char* name : {"公路造价.chm", "用户手册.doc"}) {
    const QString path = ProgramFolder::path(QString::fromUtf8(name));
    if (fileexist(path)) return path;
  }
  return {};
}

QString manualFile() {
  const QString path = ProgramFolder::path(QStringLiteral("程序文件/用户手册.html"));
  return fileexist(path) ? path : QString();
}

void makeProgramFolders() {
  static const char* const folders[] = {"我的工程文件", "备份文件", "备份文件/打开前备份", "备份文件/恢复前备份",
                                        "模板文件",     "定额文件", "费用文件",            "价格文件",
                                        "报表文件",     "用户报表", "用户补充",            "分项模板",
                                        "导出格式",     "数据接口", "帮助文件",            "程序文件"};
  // mkpath creates missing parents and accepts a folder that already exists, so this can run
  // repeatedly.
  for (const char* f : folders) QDir().mkpath(ProgramFolder::path(QString::fromUtf8(f)));
}

}  // namespace ostrel
