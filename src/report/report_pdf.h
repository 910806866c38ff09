#pragma once
// A report as a PDF file, written whole or not at all.

#include <QPageLayout>
#include <QString>
#include <string>
#include <vector>

#include "files/output_target.h"

namespace darvex {

class Report;

// Writes `report` to `file`, which must pass CheckOutputTarget (none of `inUse`, no folder,
// device, FIFO or socket). The pages are laid out in memory and replace `file` whole through a
// new file beside it (ReplacingFile: a link there is replaced, never written through), so a
// full disk or a failed write leaves no partial file behind. On failure returns false with a
// message in `language` that names the file. The pages follow the template's page set-up, or
// `layout` when one is given (the preview's).
bool WritePdf(const Report& report, const QString& file, const std::string& language,
              std::string& error, const QPageLayout* layout = nullptr,
              const std::vector<FileInUse>& inUse = {});

}  // namespace darvex
