#pragma once
// The start-file fuzz targets read their input from a file, as the program does: one file in a
// folder of the target's own, written afresh for every input.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace darvex::fuzz {

inline QString WriteInput(const char* name, const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

}  // namespace darvex::fuzz
