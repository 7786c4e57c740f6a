/*
 * Stores the project password as a salted, slow hash and checks typed passwords against it. Each
 * hash text carries its own scheme, iteration count and salt, so parse can recover all that derive
 * needs to repeat the computation. ProjectPassword reads the stored value once when it is built
 * and answers from that; check also turns a matching plain value into a hash, in the file and in
 * memory.
 */
#include "document/password.h"

#include "base/keys.h"
#include "document/projectfile.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QDebug>
#include <QFileInfo>
#include <QStringList>

namespace ostrel::document {

namespace {

const QString kSettingKey = QStringLiteral("密码");
const QString kScheme = QStringLiteral("pbkdf2-sha256");
// Used for new hashes only; verifying takes the count from the stored text, so changing this
// leaves existing hashes valid.
constexpr int kIterations = 120000;
constexpr int kMaxIterations = 1000000;  // more is no hash of ours: it would stall the opening
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray derive(const QString& plain, const QByteArray& salt, int iterations, int length) {
  const QByteArray utf8 = plain.toUtf8();
  QByteArray out(length, '\0');
  const int ok = PKCS5_PBKDF2_HMAC(utf8.constData(), utf8.size(), reinterpret_cast<const unsigned char*>(salt.constData()),
                                   salt.size(), iterations, EVP_sha256(), length, reinterpret_cast<unsigned char*>(out.data()));
  if (ok != 1) throw store::StoreError(QStringLiteral("cannot derive the password hash"));
  return out;
}

struct ParsedHash {
  int iterations = 0;
  QByteArray salt;
  QByteArray hash;
};

// Base64 contains no '$', so a well-formed text splits into exactly four parts. out may be partly
// filled when the answer is false and must not be used then.
bool parse(const QString& stored, ParsedHash& out) {
  const QStringList parts = stored.split(QLatin1Char('$'));
  if (parts.size() != 4 || parts.at(0) != kScheme) return false;
  bool ok = false;
  out.iterations = parts.at(1).toInt(&ok);
  if (!ok || out.iterations < 1 || out.iterations > kMaxIterations) return false;
  // Strict decoding turns down a damaged value instead of skipping its bad characters.
  const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  const auto hash = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes) return false;
  out.salt = salt.decoded;
  out.hash = hash.decoded;
  return true;
}

}  // namespace

QString hashPassword(const QString& plain) {
  QByteArray salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), salt.size()) != 1) {
    throw store::StoreError(QStringLiteral("cannot make a password salt"));
  }
  const QByteArray hash = derive(plain, salt, kIterations, kHashBytes);
  return QStringLiteral("%1$%2$%3$%4")
      .arg(kScheme)
      .arg(kIterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool isPasswordHash(const QString& stored) {
  ParsedHash p;
  return parse(stored, p);
}

bool verifyPassword(const QString& stored, const QString& typed) {
  if (stored.isEmpty()) return false;
  ParsedHash p;
  if (!parse(stored, p)) return stored == typed;
  const QByteArray hash = derive(typed, p.salt, p.iterations, static_cast<int>(p.hash.size()));
  // Both sides are 32 bytes long, since parse accepts no other hash length and derive is asked for
  // that same length. CRYPTO_memcmp takes the same time wherever the first difference lies.
  return CRYPTO_memcmp(hash.constData(), p.hash.constData(), static_cast<size_t>(hash.size())) == 0;
}

QString filePassword(const QString& path) {
  if (!QFileInfo(path).isFile()) throw store::StoreError(formatMessage());
  store::Database db;
  try {
    db = store::Database::open(path, Keys::current().project, store::OpenMode::ReadOnly);
    // Asked first because readSetting throws when xtxx lacks its two columns.
    if (!db.hasTable(QStringLiteral("xtxx"))) return {};
  } catch (const store::StoreError& e) {
    throw store::StoreError(formatMessage(), e.code());
  }
  return readSetting(db, kSettingKey);
}

// db_ is declared before stored_ and so is initialised first; swapping the members would read the
// setting from a database not yet moved in.
ProjectPassword::ProjectPassword(store::Database db) : db_(std::move(db)), stored_(readSetting(db_, kSettingKey)) {}

bool ProjectPassword::isSet() const { return !stored_.isEmpty(); }

bool ProjectPassword::check(const QString& typed) {
  if (!verifyPassword(stored_, typed)) return false;
  if (!isPasswordHash(stored_)) {
    // The right password opens the file even when its hash cannot be written now; the plain value
    // is then replaced at a later opening.
    try {
      const QString hash = hashPassword(typed);
      writeSetting(db_, kSettingKey, hash);
      // Set only after the write succeeded, so stored_ keeps matching the file.
      stored_ = hash;
    } catch (const store::StoreError& e) {
      qWarning().noquote() << "password hash not written:" << e.message();
    }
  }
  return true;
}

bool ProjectPassword::write(const store::Database& db, const QString& plain) {
  // writeSetting would insert a missing row, so the test comes first to leave such a file
  // unchanged.
  if (!hasSetting(db, kSettingKey)) return false;
  writeSetting(db, kSettingKey, plain.isEmpty() ? QString() : hashPassword(plain));
  return true;
}

}  // namespace ostrel::document
