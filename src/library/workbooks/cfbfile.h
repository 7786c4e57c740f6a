#pragma once
// Streams of a compound file (the container of Excel 97-2003 workbooks and other old Office files):
// sectors of 512 or 4096 bytes chained by the allocation table, streams shorter than the cut-off
// (4096 bytes) kept in the mini-stream in sectors of 64 bytes.

#include <QByteArray>
#include <QString>

#include <optional>

namespace ostrel::library {

// The stream of the root storage with the name (compared without regard to case); nothing when the
// data are no compound file, the stream is missing or its sectors lead outside the file.
std::optional<QByteArray> compoundStream(const QByteArray& file, const QString& name);

}  // namespace ostrel::library
