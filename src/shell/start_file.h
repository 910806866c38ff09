#pragma once
// The files read as the program starts (vex.cfg, the language files) are small texts that a
// person may have replaced by anything: a link to a device, a pipe, a huge file. Each is read
// only when it is a regular file (after following links) and only up to its size bound.

#include <QByteArray>
#include <QString>

namespace darvex {

// vex.cfg and the language files: a real one is a few kB.
inline constexpr qint64 kStartFileLimitBytes = 1024 * 1024;

struct StartFile {
    enum class Status { Ok, Missing, Refused };
    Status status = Status::Missing;
    QByteArray bytes;  // the whole file when Ok
    QString why;       // when Refused: why, for a message that names the file
};

// Reads `path` whole when it is a regular file of at most `limit` bytes in UTF-8 or 8-bit
// text. A missing file (or a link to nothing) is Missing; a folder, device, pipe or socket, a
// larger file, one that cannot be opened or read, and a text in UTF-16 or holding NUL bytes
// are Refused with the reason.
StartFile ReadStartFile(const QString& path, qint64 limit = kStartFileLimitBytes);

}  // namespace darvex
