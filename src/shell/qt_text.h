#pragma once
// The engine's texts (UTF-8 std::string) as Qt's, short for the files that pass many of them.

#include <QString>
#include <string>

namespace darvex {

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace darvex
