#include "report/print_data.h"

#include <QString>

namespace darvex {

std::string CutText(const std::string& text, int length) {
    const QString s = QString::fromStdString(text);
    if (s.size() <= length) return text;  // fast path: never longer in characters than in units
    // Count code points, so a character outside the basic plane is kept whole or dropped whole.
    int units = 0, chars = 0;
    while (units < s.size() && chars < length) {
        units += (s.at(units).isHighSurrogate() && units + 1 < s.size()) ? 2 : 1;
        ++chars;
    }
    return s.left(units).toStdString();
}

void PrintDataSet::Append(const std::string& name, const std::string& value,
                          const std::string& unit) {
    PrintRecord r;
    r.dtc_id = static_cast<int>(records_.size()) + 1;
    r.dtc_name = CutText(name, kNameLength);
    r.dtc_value = CutText(value, kValueLength);
    r.dtc_unit = CutText(unit, kValueLength);
    records_.push_back(std::move(r));
}

ReportKind ReportForPage(int activePage) {
    switch (activePage) {
        case 0:
            return ReportKind::Dtc;
        case 1:
            return ReportKind::Params;
        default:
            return ReportKind::None;
    }
}

}  // namespace darvex
