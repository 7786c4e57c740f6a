#pragma once
// Recovery of working copies left in the program folder by a run that ended without closing its
// projects (the recovery dialog Frmhf, data side).

#include <QDateTime>
#include <QList>
#include <QString>

namespace ostrel::document {

struct LeftoverCopy {
  QString workfile;   // the working copy
  QString name;       // the project's base name
  qint64 size = 0;    // bytes
  QDateTime modified;
  QString origin;     // the real path recorded for it; empty when unknown
  QString target;     // where a recovery puts it
};

// Working copies of the program folder that no running program has in use, in name order.
QList<LeftoverCopy> findLeftoverCopies();

// Size as the dialog shows it: bytes / 1024 with no decimals, then "KB".
QString sizeText(qint64 bytes);

// Where a recovered copy goes: its real path when it is known and its folder exists, else
// 我的工程文件/ + name + ".qzgl".
QString recoveryTarget(const QString& name, const QString& origin);

struct RecoveryResult {
  bool ok = false;
  QString target;
  QString message;  // why the copy was not recovered
};

// Restores one leftover copy over its target: an existing target is first kept in
// 备份文件/恢复前备份/ under a name no earlier backup there has; the copy is written beside the
// target, verified, and renamed into place, and the target is verified to open as a project file.
// Only then is the working copy deleted. Any failure leaves the working copy where it is.
RecoveryResult recoverCopy(const LeftoverCopy& copy);

}  // namespace ostrel::document
