#include "shell/start_file.h"

#include <QFile>
#include <QFileInfo>

namespace darvex {

StartFile ReadStartFile(const QString& path, qint64 limit) {
    StartFile r;
    const QFileInfo info(path);  // follows links
    if (!info.exists()) return r;
    r.status = StartFile::Status::Refused;
    if (!info.isFile()) {
        r.why = info.isDir()
                    ? QStringLiteral("it is a folder")
                    : QStringLiteral("it is not a regular file (a device, a pipe or a socket)");
        return r;
    }
    if (info.size() > limit) {
        r.why = QStringLiteral("it is larger than %1 kB").arg(limit / 1024);
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.why = f.errorString();
        return r;
    }
    r.bytes = f.read(limit + 1);  // the file may have grown since it was looked at
    if (f.error() != QFileDevice::NoError) {
        r.why = f.errorString();
        r.bytes.clear();
        return r;
    }
    if (r.bytes.size() > limit) {
        r.why = QStringLiteral("it is larger than %1 kB").arg(limit / 1024);
        r.bytes.clear();
        return r;
    }
    // Windows Notepad saves "Unicode" as UTF-16 with a byte-order mark; its keys would never
    // match and lines written back in 8 bits would spoil it.
    if (r.bytes.startsWith("\xFF\xFE") || r.bytes.startsWith("\xFE\xFF")) {
        r.why = QStringLiteral("it is in UTF-16; save it as UTF-8");
        r.bytes.clear();
        return r;
    }
    if (r.bytes.contains('\0')) {
        r.why = QStringLiteral("it holds NUL bytes and is not a text file");
        r.bytes.clear();
        return r;
    }
    r.status = StartFile::Status::Ok;
    return r;
}

}  // namespace darvex
