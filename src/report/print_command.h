#pragma once
// The print command of the main window, without the window: the report the visible page
// asks for, from what its lists show at this moment.

#include <string>
#include <vector>

#include "report/print_data.h"
#include "report/report_printer.h"

namespace darvex {

// What the main window shows when the user asks for a report.
struct PrintSources {
    int activePage = 0;                     // PCmain's current page
    std::vector<std::string> codeLines;     // lwCodeError, "Trouble codes" column, in order
    std::vector<PrintParamRow> polledRows;  // ListViewDestination: caption, value, unit
    std::string memoId;                     // MemoID's text
};

// aPrint's handler (and the offered list's pop-up entry's): the trouble-code report on the
// main page, the parameter report on the data-stream page, nothing on the graph page.
// Returns the report it printed (None when it printed nothing).
ReportKind aPrintExecute(ReportPrinter& printer, const PrintSources& shown);

}  // namespace darvex
