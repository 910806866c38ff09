// The main window's print command: what the visible page shows goes to the report, which
// opens in its own preview window and leaves this one free. The log viewer prints its view
// through the same printer and preview.

#include <QTableWidget>

#include "report/print_command.h"
#include "report/report_pdf.h"
#include "report/report_preview.h"
#include "report/report_printer.h"
#include "shell/main.h"
#include "shell/program.h"
#include "ui_main.h"

namespace darvex {

namespace {
// An empty string for a cell with no item, so a row with a blank cell still gives one entry and
// the rows stay in step.
std::string CellText(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().toStdString() : std::string();
}
}  // namespace

// A snapshot of what the window shows: the current page's index, column 1 of each code row, each
// polled row's first two cells plus the user data held on its first cell, and the memo text; each
// table row gives exactly one entry.
PrintSources TFormDarvex::printSources() const {
    PrintSources shown;
    shown.activePage = ui->PCmain->currentIndex();
    const QTableWidget* codes = ui->lwCodeError;
    for (int r = 0; r < codes->rowCount(); ++r) shown.codeLines.push_back(CellText(codes, r, 1));
    const QTableWidget* polled = ui->ListViewDestination;
    for (int r = 0; r < polled->rowCount(); ++r) {
        const QTableWidgetItem* name = polled->item(r, 0);
        shown.polledRows.push_back(
            {CellText(polled, r, 0), CellText(polled, r, 1),
             name ? name->data(Qt::UserRole).toString().toStdString() : std::string()});
    }
    shown.memoId = ui->MemoID->text().toStdString();
    return shown;
}

// Built fresh for each print from the message boxes, the current language, the reports folder
// under the data folder and the templates folder under the user data folder.
ReportPrinter TFormDarvex::reportPrinter() {
    return ReportPrinter(
        boxes_, CurrentLanguage,
        ReportPrinter::ReportsFolder(QString::fromStdString(p_.paths.dataDir)),
        ReportPrinter::UserTemplatesFolder(QString::fromStdString(p_.paths.userDataDir)));
}

// Only the newest preview is kept in lastPreview_; each export from it adds a memo line naming the
// saved file.
void TFormDarvex::openPreview(const Report& report, QWidget* over) {
    lastPreview_ = ReportPreview::Open(report, CurrentLanguage, over);
    lastPreview_->setFilesInUse(filesInUse());
    lastPreview_->onExported = [this](const QString& file) {
        addMemoLine(tr2(ReportSaved) + file);
    };
}

// The viewer opens the preview over the main window, and the free aPrintExecute decides what to
// print from the snapshot.
void TFormDarvex::aPrintExecute() {
    ReportPrinter printer = reportPrinter();
    printer.setViewer([this](const Report& report) { openPreview(report, this); });
    darvex::aPrintExecute(printer, printSources());
}

// With an empty `pdf` the report goes to a preview over `over`; otherwise it is written to that
// file, logged in the memo on success and shown in an error box on failure. The result is false if
// the printer never calls the viewer.
bool TFormDarvex::printLogView(const LogViewPage& page, const QString& pdf, QWidget* over) {
    ReportPrinter printer = reportPrinter();
    bool made = false;
    // The lambda captures `made` and `pdf` by reference, so it is only valid while PrintLogView
    // runs.
    printer.setViewer([&](const Report& report) {
        if (pdf.isEmpty()) {
            openPreview(report, over);
            made = true;
            return;
        }
        std::string error;
        made = WritePdf(report, pdf, CurrentLanguage, error, nullptr, filesInUse());
        if (made)
            addMemoLine(tr2(ReportSaved) + pdf);
        else
            boxes_.MErr(tr2(msg::Error).toStdString(), error);
    });
    printer.PrintLogView(page);
    return made;
}

}  // namespace darvex
