/*
 * Chooses the report for the visible page and prints it from what the lists hold at that moment,
 * returning the report the printer accepted.
 */
#include "report/print_command.h"

namespace darvex {

ReportKind aPrintExecute(ReportPrinter& printer, const PrintSources& shown) {
    switch (ReportForPage(shown.activePage)) {
        case ReportKind::Dtc:
            // A printer call that returns false counts as nothing printed, so the caller sees
            // None, just as on the graph page.
            return printer.PrintDTC(shown.codeLines, shown.memoId) ? ReportKind::Dtc
                                                                   : ReportKind::None;
        case ReportKind::Params:
            return printer.PrintParams(shown.polledRows, shown.memoId) ? ReportKind::Params
                                                                       : ReportKind::None;
        case ReportKind::None:
            break;
    }
    return ReportKind::None;
}

}  // namespace darvex
