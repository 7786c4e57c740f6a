#pragma once
// Detached Ed25519 signatures of downloaded programs and packages, checked through OpenSSL against
// the public key shipped in the program folder. Nothing downloaded is started unless its
// signature verifies.

#include <QByteArray>
#include <QString>

namespace ostrel {

// The public key of the program's publisher: 程序文件/升级公钥.pem of the program folder.
QString publisherKeyFile();

// True when `signature` (64 bytes, or their base64 text) is a valid Ed25519 signature of the bytes
// of `file` under the PEM public key in `publicKeyPem`. Any failure (no file, a malformed key or
// signature, another key type) is false.
bool verifyFileSignature(const QString& file, const QByteArray& signature, const QByteArray& publicKeyPem);

// The same with the signature read from `signatureFile` and the key from publisherKeyFile().
bool verifyWithPublisherKey(const QString& file, const QString& signatureFile);

}  // namespace ostrel
