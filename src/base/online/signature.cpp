/*
 * Checks a file's content against a detached signature, with the whole file in memory. The
 * signature is brought to its raw bytes, the key is parsed and its type checked, then OpenSSL
 * verifies everything in one call. The OpenSSL objects are held by unique_ptr, so the early
 * returns free them.
 */
#include "base/online/signature.h"

#include "base/programfolder.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <optional>

namespace ostrel {

namespace {

constexpr int kSignatureSize = 64;

std::optional<QByteArray> readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

}  // namespace

QString publisherKeyFile() { return ProgramFolder::path(QStringLiteral("程序文件/升级公钥.pem")); }

bool verifyFileSignature(const QString& file, const QByteArray& signature, const QByteArray& publicKeyPem) {
  QByteArray sig = signature;
  // The base64 text of 64 bytes has 88 characters, so the length tells the two forms apart.
  if (sig.size() != kSignatureSize) sig = QByteArray::fromBase64(signature.trimmed());
  if (sig.size() != kSignatureSize) return false;
  const auto data = readAll(file);
  if (!data) return false;
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size())), BIO_free);
  if (!bio) return false;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr),
                                                          EVP_PKEY_free);
  if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // Ed25519 does its own hashing, so the digest argument must stay null.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  // The call can also answer 0 or a negative value on failure, so only 1 counts as verified.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.constData()), size_t(sig.size()),
                          reinterpret_cast<const unsigned char*>(data->constData()), size_t(data->size())) == 1;
}

bool verifyWithPublisherKey(const QString& file, const QString& signatureFile) {
  const auto sig = readAll(signatureFile);
  const auto key = readAll(publisherKeyFile());
  return sig && key && verifyFileSignature(file, *sig, *key);
}

}  // namespace ostrel
