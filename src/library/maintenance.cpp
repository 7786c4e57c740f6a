/*
 * Maps a typed password to a maintenance mode, and a mode to a window caption and back. A login
 * checks the text against the stored hashes. The caption functions append a suffix per mode and
 * modeOfCaption() recovers the mode from it, so the suffix texts and its tests must change
 * together.
 */
#include "library/maintenance.h"

#include "document/password.h"

namespace ostrel::library {

namespace {

// Only a hash is accepted: a plain value in keys.ini matches nothing.
bool matches(const QString& stored, const QString& typed) {
  return document::isPasswordHash(stored) && document::verifyPassword(stored, typed);
}

QString caption(const char* base, MaintenanceMode mode, const char* supplementary) {
  const QString b = QString::fromUtf8(base);
  switch (mode) {
    case MaintenanceMode::System: return b + QStringLiteral("-系统管理");
    case MaintenanceMode::User: return b + QStringLiteral("-用户管理");
    case MaintenanceMode::Supplementary: return b + QLatin1Char('-') + QString::fromUtf8(supplementary);
    case MaintenanceMode::Browse: break;
  }
  return b;
}

}  // namespace

MaintenanceMode maintenanceLogin(const QString& typed, const Keys& keys) {
  // Empty input returns before any hash is checked.
  if (typed.isEmpty()) return MaintenanceMode::Browse;
  // The system entry is tried first, so it wins when both entries accept the same text.
  if (matches(keys.adminSystem, typed)) return MaintenanceMode::System;
  if (matches(keys.adminUser, typed)) return MaintenanceMode::User;
  return MaintenanceMode::Browse;
}

MaintenanceMode maintenanceLogin(const QString& typed) { return maintenanceLogin(typed, Keys::current()); }

QString priceLibraryCaption(MaintenanceMode mode) { return caption("价格库", mode, "价格管理"); }

QString quotaLibraryCaption(MaintenanceMode mode) { return caption("定额库", mode, "定额管理"); }

MaintenanceMode modeOfCaption(const QString& caption) {
  if (!caption.contains(QStringLiteral("管理"))) return MaintenanceMode::Browse;
  if (caption.contains(QStringLiteral("系统管理"))) return MaintenanceMode::System;
  if (caption.contains(QStringLiteral("用户管理"))) return MaintenanceMode::User;
  // What is left contains 管理 but neither of the longer texts, as in 定额库-定额管理 or 价格库-价格管理.
  return MaintenanceMode::Supplementary;
}

QString notANumberMessage(const QString& text) { return QStringLiteral("[%1]不是数字,没有保存").arg(text); }

}  // namespace ostrel::library
