/*
 * Turns a failure into a sentence for the user: an exception is sorted by its dynamic type, and a
 * StoreError either keeps its own Chinese text or is worded from its result code.
 */
#include "store/fileerrors.h"

#include <sqlite3.h>

#include <new>

namespace ostrel::store {

namespace {

QString meaning(int code) {
  // The low byte is SQLite's primary code, so the extended 2067 (a unique constraint) is looked up
  // as 19, SQLITE_CONSTRAINT.
  switch (code & 0xff) {
    case 0: return QStringLiteral("读写文件失败");
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("没有访问文件的权限");
    case SQLITE_ABORT:
    case SQLITE_INTERRUPT: return QStringLiteral("操作已中止");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("文件正被其他程序使用，请稍后再试");
    case SQLITE_NOMEM: return QStringLiteral("内存不足");
    case SQLITE_READONLY: return QStringLiteral("文件是只读的，不能写入");
    case SQLITE_IOERR: return QStringLiteral("读写文件时出错");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return QStringLiteral("文件已损坏，或不是本程序的数据文件");
    case SQLITE_FULL: return QStringLiteral("磁盘已满");
    case SQLITE_CANTOPEN: return QStringLiteral("文件不能打开");
    case SQLITE_TOOBIG: return QStringLiteral("数据太大");
    case SQLITE_CONSTRAINT: return QStringLiteral("数据不符合要求（编号重复或缺少必需的值）");
    case SQLITE_MISMATCH: return QStringLiteral("数据类型不符");
    default: return QStringLiteral("数据操作失败，文件可能不是本程序所用的格式");
  }
}

}  // namespace

bool isDamagedFile(const StoreError& e) { return e.code() == SQLITE_CORRUPT || e.code() == SQLITE_NOTADB; }

QString userMessage(const StoreError& e) {
  const QString text = e.message().trimmed();
  // Trimming serves this test alone: leading spaces must not hide a first character from the CJK
  // range, and the message is returned untrimmed.
  if (!text.isEmpty() && text.front().unicode() >= 0x2e80) return e.message();
  const QString said = meaning(e.code());
  // The number shown is the full code, extended part included.
  return e.code() == 0 ? said : said + QStringLiteral("（错误代码%1）").arg(e.code());
}

QString userMessage(const std::exception& e) {
  if (const auto* stored = dynamic_cast<const StoreError*>(&e)) return userMessage(*stored);
  if (dynamic_cast<const std::bad_alloc*>(&e)) return QStringLiteral("内存不足");
  return QString::fromUtf8(e.what());
}

}  // namespace ostrel::store
