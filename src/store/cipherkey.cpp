#include "store/cipherkey.h"

#include <openssl/evp.h>

#include <QFile>
#include <QHash>
#include <QMutex>

#include <atomic>

namespace ostrel::store {

namespace {

constexpr int kSaltSize = 16;
constexpr int kKeySize = 32;
// The rounds the cipher settings of every keyed file name (kdf_iter).
constexpr int kRounds = 64000;

std::atomic<int> derived{0};

// The salt in the first bytes of a keyed file; empty for a missing, short or plain file.
QByteArray saltOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray salt = f.read(kSaltSize);
  if (salt.size() < kSaltSize || salt.startsWith("SQLite format 3")) return {};
  return salt;
}

}  // namespace

QByteArray cipherKey(const QString& path, const QString& passphrase) {
  if (passphrase.isEmpty()) return {};
  const QByteArray pass = passphrase.toUtf8();
  const QByteArray salt = saltOf(path);
  if (salt.isEmpty()) return pass;

  static QMutex mutex;
  static QHash<QByteArray, QByteArray> keys;  // salt + passphrase -> raw-key text
  const QByteArray id = salt + pass;
  {
    QMutexLocker lock(&mutex);
    if (const auto it = keys.constFind(id); it != keys.constEnd()) return *it;
  }
  unsigned char key[kKeySize];
  if (PKCS5_PBKDF2_HMAC_SHA1(pass.constData(), int(pass.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                             kSaltSize, kRounds, kKeySize, key) != 1) {
    return pass;  // the cipher derives it itself
  }
  ++derived;
  const QByteArray raw = "x'" + QByteArray(reinterpret_cast<const char*>(key), kKeySize).toHex().toUpper() + "'";
  QMutexLocker lock(&mutex);
  keys.insert(id, raw);
  return raw;
}

int cipherKeysDerived() { return derived.load(); }

}  // namespace ostrel::store
