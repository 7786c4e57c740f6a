#pragma once
// The cipher key handed to SQLCipher for a keyed file. Deriving the key from a passphrase (64,000
// rounds of PBKDF2) costs more than opening a project; it depends only on the passphrase and the
// file's salt, which a byte copy keeps. So each pair is derived once per process and later opens
// of the file, or of a copy of it, hand the cipher the derived key raw.

#include <QByteArray>
#include <QString>

namespace ostrel::store {

// What to pass to sqlite3_key (or ATTACH … KEY) for the keyed file at path: the derived key as
// SQLCipher's raw-key text "x'…'" when the file has a salt, else the passphrase itself (a new or
// empty file gets its salt from the cipher). Empty for an empty passphrase.
QByteArray cipherKey(const QString& path, const QString& passphrase);

// How many keys this process has derived, for the checks that an opening derives one.
int cipherKeysDerived();

}  // namespace ostrel::store
