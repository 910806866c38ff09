#pragma once
// The report's preview window: the pages as they will print, zoom, page navigation, the
// system's print dialog, page set-up and export to PDF. It keeps its own copy of the report,
// so the next report or the session go on while it is open; it never blocks them.

#include <QMainWindow>
#include <QPageLayout>
#include <functional>
#include <string>
#include <vector>

#include "files/output_target.h"
#include "report/report.h"

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;

namespace darvex {

class ReportPreview : public QMainWindow {
public:
    ReportPreview(const Report& report, std::string language, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Opens a preview of `report` beside `parent` and returns at once; the window deletes
    // itself when closed.
    static ReportPreview* Open(const Report& report, const std::string& language, QWidget* parent);

    const Report& report() const { return report_; }
    int pageCount() const;
    int currentPage() const;
    void setCurrentPage(int page);
    qreal zoomFactor() const;
    QPageLayout pageLayout() const;
    // Page set-up without the dialog; the pages are laid out again.
    void setPageLayout(const QPageLayout& layout);
    // Export without the dialog; false with `error` naming the file. A file written whole is
    // told to `onExported` (the main window's log says "Saved: <file>").
    bool exportPdf(const QString& file, std::string& error);
    std::function<void(const QString& file)> onExported;
    // The files the session reads, which Export to PDF may not replace (WritePdf).
    void setFilesInUse(std::vector<FileInUse> files) { inUse_ = std::move(files); }
    // Prints on `printer` (the print dialog's choice, or a test's). Printing to a file goes
    // through WritePdf, so the file is written whole or not at all; a printer that takes no
    // page or reports an error has failed. False with `error` naming the file or the printer,
    // as exportPdf does; a file the session reads is refused as there.
    bool printTo(QPrinter* printer, std::string& error);

    // The toolbar's commands.
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    void printWithDialog();
    void pageSetupWithDialog();
    void exportWithDialog();

private:
    void updatePageControls();
    // A command that leaves the window and failed: the error box, as for every such command.
    void showFailure(const std::string& error);
    QString tr2(const char* en, const char* ru) const;

    Report report_;
    std::string language_;
    std::vector<FileInUse> inUse_;
    QPrinter* printer_;
    QPrintPreviewWidget* view_;
    QSpinBox* pageBox_;
    QLabel* pagesLabel_;
};

}  // namespace darvex
