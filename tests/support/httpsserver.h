/*
 * Makes key material with OpenSSL, hands it to Qt or to a file as PEM text, and runs a small HTTPS
 * server on it. The HttpsSite constructor does the whole setup, up to listening and registering
 * the certificate with Downloader; a test then calls put(), downloads from address() and looks at
 * requests(). Connections are answered from Qt signals, so an event loop must run during a
 * download. SigningKey works apart from the site: install() and sign() use the same key pair, so a
 * signature matches the installed file only when both come from one object.
 */
#pragma once
// A web site on the loopback interface for download tests: HTTPS with a certificate made for the
// test (trusted by the program's downloader while the site lives), serving files by path; every
// other path answers 404. Also the publisher's signing key of a test: a fresh Ed25519 key whose
// public half replaces the program folder's key.

#include "base/online/download.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QStringList>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace ostrel::test {

namespace detail {

// The pointer from BIO_get_mem_data belongs to the BIO; the bytes are copied out, so the result
// outlives it.
inline QByteArray bioText(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return QByteArray(data, int(size));
}

}  // namespace detail

class HttpsSite {
 public:
  HttpsSite() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The version field counts from zero: 2 means X.509 v3, which the extensions below require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until a day ahead, so a small clock difference does not make it "not
    // yet valid".
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equals subject and the key below is its own: the certificate is self-signed, so
    // trusting it alone completes the chain.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // The client matches the host against the alternative names, and address() uses the IP form,
    // so the IP entry must stay.
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      // X509_add_ext stores a copy, so ext is still ours to free.
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    // The signature covers every field set above; a change to the certificate after this line
    // would invalidate it.
    X509_sign(cert, key, EVP_sha256());
    std::unique_ptr<BIO, decltype(&BIO_free)> certBio(BIO_new(BIO_s_mem()), BIO_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> keyBio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(certBio.get(), cert);
    PEM_write_bio_PrivateKey(keyBio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    X509_free(cert);
    EVP_PKEY_free(key);
    certificate_ = QSslCertificate(detail::bioText(certBio.get()), QSsl::Pem);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate_);
    config.setPrivateKey(QSslKey(detail::bioText(keyBio.get()), QSsl::Ec, QSsl::Pem));
    // The server asks the client for no certificate; the client's check of the server is
    // unaffected.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(config);
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) serve(socket);
    });
    // Port 0 lets the system pick a free port, which address() reads back; sites in parallel test
    // runs do not collide.
    server_.listen(QHostAddress::LocalHost, 0);
    Downloader::trustCertificates({certificate_});
  }
  ~HttpsSite() { Downloader::trustCertificates({}); }

  // https://127.0.0.1:port, without a trailing "/".
  QString address() const { return QStringLiteral("https://127.0.0.1:%1").arg(server_.serverPort()); }
  // Serves bytes at a path ("/down/downjg/gljg.ini"); the path is matched decoded.
  void put(const QString& path, const QByteArray& bytes) { files_[path] = bytes; }
  // The decoded paths requested so far.
  const QStringList& requests() const { return requests_; }

 private:
  // Answers one request per connection. readyRead may deliver the headers in pieces, so they
  // gather in buffers_ until the blank line ends them.
  void serve(QTcpSocket* socket) {
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
      buffers_[socket] += socket->readAll();
      const QByteArray& request = buffers_[socket];
      if (!request.contains("\r\n\r\n")) return;
      const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
      // "GET /a%20b.ini HTTP/1.1" gives "/a b.ini"; a query string would stay part of the path. A
      // line without a target gives an empty path.
      const QString path = QUrl::fromPercentEncoding(first.value(1));
      // Noted before the lookup, so paths answered with 404 are listed too.
      requests_ << path;
      const auto file = files_.constFind(path);
      QByteArray answer;
      if (file == files_.constEnd()) {
        answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      } else {
        answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                 QByteArray::number(file->size()) + "\r\nConnection: close\r\n\r\n" + *file;
      }
      // request refers into this entry, so it goes only after its last use.
      buffers_.remove(socket);
      socket->write(answer);
      // Closes only once the pending answer has been written out.
      socket->disconnectFromHost();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }

  QSslServer server_;
  QSslCertificate certificate_;
  QHash<QString, QByteArray> files_;
  QHash<QTcpSocket*, QByteArray> buffers_;
  QStringList requests_;
};

// An Ed25519 signing key; install() writes its public half as the program folder's publisher key.
class SigningKey {
 public:
  SigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free) {}
  QByteArray publicPem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), key_.get());
    return detail::bioText(bio.get());
  }
  // Replaces the whole file; when it cannot be opened, nothing is written and nothing is reported.
  void install(const QString& keyFile) const {
    QFile f(keyFile);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(publicPem());
  }
  // The 64-byte detached signature of data.
  QByteArray sign(const QByteArray& data) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 hashes internally, so the digest must be null and the data is signed in one call,
    // not in updates.
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get());
    // Goes in as the room in sig and comes back as the length written.
    size_t size = 64;
    QByteArray sig(64, '\0');
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &size,
                   reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
    sig.resize(qsizetype(size));
    return sig;
  }

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};

}  // namespace ostrel::test
