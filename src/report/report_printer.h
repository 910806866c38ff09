#pragma once
// The print part of the data module: the print data sets, the report component and the
// steps that fill them from the window's lists and hand the prepared report to the front end
// (the window's preview, darvex-cli's PDF file).

#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "report/print_data.h"
#include "report/report.h"
#include "messages/messages.h"
#include "messages/user_messages.h"

namespace darvex {

// The log viewer's view as a report (logview.fr3): its picture and, one record each, the
// channels shown with their values at the cursor.
struct LogViewPage {
    QImage plot;
    std::string file;    // the log's file name (memLog)
    std::string range;   // the time shown (memRange)
    std::string cursor;  // the cursor's time, empty without one (memCursor)
    std::string unitId;  // the unit's identifier from the log's description (memECU)
    std::vector<PrintParamRow> channels;
};
// The name the template's <img src="..."> gives the view's picture.
inline constexpr char kLogViewImage[] = "darvex-log-view";

class ReportPrinter {
public:
    // `reportsDir`: the shipped Reports folder, normally the data folder's "Reports/";
    // `userTemplatesDir`: the workshop's own templates, the user data folder's "templates/"
    // (none when empty).
    ReportPrinter(UserMessages& boxes, std::string language, QString reportsDir,
                  QString userTemplatesDir = QString());

    static QString ReportsFolder(const QString& programDir);
    static QString UserTemplatesFolder(const QString& userDataDir);

    // Shows a prepared report: the window opens its preview, darvex-cli writes its file.
    void setViewer(std::function<void(const Report&)> viewer) { viewer_ = std::move(viewer); }
    // [Date] and [Time] show this moment instead of the clock's (tests).
    void setMoment(const QDateTime& now) { moment_ = now; }

    // The template file for `n`, the first that exists of: the user's templates/<lang>/,
    // the user's templates/, the shipped Reports/en/ (English only), the shipped Reports/.
    // When none does, the shipped Reports/ one (the path the error names).
    QString TemplatePath(const std::string& n) const;

    // Loads template `n`; shows it at once when `PrintNow`. A missing file gives "Print
    // impossible: " with the full path, a file that is not a sound template says what is
    // wrong with it; both return false.
    bool PrintReprt(const std::string& n, bool PrintNow);
    // Puts `s2` ("All" when empty) into the report's text object `s1`.
    void PrnSingleString(const std::string& s1, const std::string& s2);

    // The trouble-code report from the lines of the trouble-code list ("Trouble codes"
    // column) and the identifier box's text.
    bool PrintDTC(const std::vector<std::string>& codeLines, const std::string& memoId);
    // The parameter report from the rows of the polled list.
    bool PrintParams(const std::vector<PrintParamRow>& rows, const std::string& memoId);

    // The log viewer's view; an empty channel list is printed as it is (the picture alone).
    bool PrintLogView(const LogViewPage& page);

    const PrintDataSet& memDTC() const { return memDTC_; }
    const PrintDataSet& memPrint() const { return memPrint_; }
    const Report& frxReport() const { return frxReport_; }
    // Why the last PrintReprt failed: true for a missing file or a broken template.
    bool templateFailed() const { return templateFailed_; }

private:
    bool printFrom(const std::string& templateName, const std::string& memoId);
    void ShowPrepared();
    std::string tr(const Msg& m) const { return StringTranslate(language_, m); }

    UserMessages& boxes_;
    std::string language_;
    QString reportsDir_;
    QString userDir_;
    std::function<void(const Report&)> viewer_;
    std::optional<QDateTime> moment_;
    PrintDataSet memDTC_;
    PrintDataSet memPrint_;
    Report frxReport_;
    bool templateFailed_ = false;
};

}  // namespace darvex
