// Report templates: the template check (script-like content, nesting, bands, fields) on any
// text. What it passes must be within the nesting bounds the layout relies on.

#include <QString>
#include <cstdint>

#include "report/report_template.h"

using namespace darvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    ReportTemplate t;
    const TemplateLoad load = ParseTemplate(text, QStringLiteral("/fuzz/dtc.fr3"), t);
    if (load.error == TemplateError::None) {
        if (!NestingProblem(t.text).isEmpty()) __builtin_trap();
        if (t.dataStart < 0 || t.dataEnd <= t.dataStart || t.dataEnd > t.text.size())
            __builtin_trap();
    }
    return 0;
}
