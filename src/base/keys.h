#pragma once
// The fixed keys of the program's database files. They are settings of the program folder
// (keys.ini), read at start-up, never written in code.

#include <QString>

namespace ostrel {

struct Keys {
  QString project;      // project files, working copies, templates, .qzys, .qzfl
  QString library;      // quota libraries .gde, user materials .clk
  QString price;        // price files .qzjg
  QString scheme;       // report schemes .qzfa
  QString handbook;     // formula library and budget handbook .gsk
  QString progress;     // progress files .qzjd and their template
  // Library maintenance logins (admin_system, admin_user): salted hashes of the two passwords.
  QString adminSystem;
  QString adminUser;

  // Reads keys.ini of a folder ([keys] project=..., library=..., ...). Raises store::StoreError
  // when the file or a key is missing, as any database that cannot be opened does.
  static Keys load(const QString& iniPath);
  // The keys of the program folder, loaded on first use (raises as load does).
  static const Keys& current();
  static void reload();
};

}  // namespace ostrel
