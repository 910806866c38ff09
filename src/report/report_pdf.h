#pragma once
// A report as a PDF file, written whole or not at all.

#include <QString>
#include <string>

namespace darvex {

class Report;

// Writes `report` to `file`. The pages go to a temporary file beside it, renamed over `file`
// only when everything is written, so a full disk or a failed write leaves no partial file
// behind. On failure returns false with a message in `language` that names the file.
bool WritePdf(const Report& report, const QString& file, const std::string& language, std::string& error);

}  // namespace darvex
