#pragma once
// A report as a PDF file, written whole or not at all.

#include <QPageLayout>
#include <QString>
#include <string>

namespace darvex {

class Report;

// Writes `report` to `file`. The pages go to a temporary file beside it, renamed over `file`
// only when everything is written, so a full disk or a failed write leaves no partial file
// behind. On failure returns false with a message in `language` that names the file. The
// pages follow the template's page set-up, or `layout` when one is given (the preview's).
bool WritePdf(const Report& report, const QString& file, const std::string& language, std::string& error,
              const QPageLayout* layout = nullptr);

}  // namespace darvex
