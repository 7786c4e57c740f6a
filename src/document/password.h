#pragma once
// The project password (xtxx row 密码). The row holds a salted PBKDF2 hash of the password, never
// the password itself: writers store a hash and a check compares hashes. A file written by an
// older program may still hold the plain text; it is accepted once and replaced by its hash.

#include "store/database.h"

#include <QString>

namespace ostrel::document {

// "pbkdf2-sha256$<iterations>$<salt>$<hash>" with a fresh random salt (salt and hash in base64).
QString hashPassword(const QString& plain);
// True when stored has the form hashPassword writes.
bool isPasswordHash(const QString& stored);
// True when typed is the password stored: a hash is compared as a hash, any other non-empty text
// as the plain password (exact, case-sensitive). Nothing matches an empty stored value.
bool verifyPassword(const QString& stored, const QString& typed);

// The stored password (xtxx 密码, a hash or an older plain text) of another file keyed with the
// project key: a project file, a template or a fee-rate file. Empty when it asks for none (a file
// without settings, such as a fee-rate file, asks for none). A file that does not open with the key
// raises store::StoreError with document::formatMessage().
QString filePassword(const QString& path);

// The password of one open project file.
class ProjectPassword {
 public:
  explicit ProjectPassword(store::Database db);
  // True when the file asks for a password (row present and its value not empty).
  bool isSet() const;
  // Checks a typed password. A plain stored value that matches is replaced by its hash (when the
  // file can be written).
  bool check(const QString& typed);

  // Writes the password row as the settings dialog does: a hash into the existing row, or an
  // empty value when plain is empty (no password). Answers false when the file has no such row.
  static bool write(const store::Database& db, const QString& plain);

 private:
  store::Database db_;
  QString stored_;
};

}  // namespace ostrel::document
