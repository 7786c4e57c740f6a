#pragma once
// A program or package downloaded together with its detached signature (the address + ".sig"),
// checked against the publisher's key, and the one way such a file is started.

#include "base/online/download.h"

#include <functional>

namespace ostrel {

struct SignedDownload {
  DownloadResult download;  // the file itself
  bool verified = false;    // its signature arrived and verifies against the publisher's key
};

// Downloads `address` into `folder`, then its signature; `done` learns whether the file verifies.
// A missing or wrong signature leaves the file where it is, unverified.
void downloadSigned(Downloader& downloader, const QUrl& address, const QString& folder,
                    std::function<void(const SignedDownload&)> done);

// Starts a downloaded program or opens a package with the desktop. Replaceable (a test records
// what would be started); answers whether it started.
using ProgramStarter = std::function<bool(const QString& file)>;
ProgramStarter& programStarter();

// Starts `file` only when its signature file verifies against the publisher's key.
bool startVerified(const QString& file, const QString& signatureFile);

}  // namespace ostrel
