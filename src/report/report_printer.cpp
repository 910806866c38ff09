/*
 * Finds template files, loads them into frxReport_, fills the print data sets and the report's
 * text objects, then passes the result to the viewer callback. Each Print method clears and
 * refills a data set and then loads its template through PrintReprt. ShowPrepared then gives the
 * report memPrint_'s records and the moment and calls the viewer. For the code and parameter
 * reports memPrint_ is copied from memDTC_; the log view fills it directly. Errors go to the
 * message boxes and make the call return false.
 */
#include "report/report_printer.h"

#include <QDir>
#include <QFileInfo>

#include "report/report_messages.h"

namespace darvex {

namespace {
// Folders are kept with a trailing '/' so names can be appended directly. An empty folder stays
// empty, which later means none.
QString withSlash(QString dir) {
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}
}  // namespace

ReportPrinter::ReportPrinter(UserMessages& boxes, std::string language, QString reportsDir,
                             QString userTemplatesDir)
    : boxes_(boxes),
      language_(std::move(language)),
      reportsDir_(withSlash(std::move(reportsDir))),
      userDir_(withSlash(std::move(userTemplatesDir))) {}

QString ReportPrinter::ReportsFolder(const QString& programDir) {
    return withSlash(programDir) + QStringLiteral("Reports/");
}

QString ReportPrinter::UserTemplatesFolder(const QString& userDataDir) {
    return withSlash(userDataDir) + QStringLiteral("templates/");
}

QString ReportPrinter::TemplatePath(const std::string& n) const {
    const QString name = QString::fromStdString(n);
    // The language code itself comes from StringTranslate, as "en" or "ru".
    const QString lang = QString::fromStdString(StringTranslate(language_, Msg{"en", "ru"}));
    QStringList candidates;
    if (!userDir_.isEmpty())
        candidates << userDir_ + lang + QLatin1Char('/') + name << userDir_ + name;
    if (lang == QLatin1String("en")) candidates << reportsDir_ + QStringLiteral("en/") + name;
    const QString shipped = reportsDir_ + name;
    candidates << shipped;
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile()) return QFileInfo(c).absoluteFilePath();
    // When nothing exists the shipped path is returned anyway, so the error can name it.
    return QFileInfo(shipped).absoluteFilePath();
}

bool ReportPrinter::PrintReprt(const std::string& n, bool PrintNow) {
    // Reset on every call, so templateFailed() reflects only the latest load.
    templateFailed_ = false;
    const QString path = TemplatePath(n);
    if (!QFileInfo(path).exists()) {
        templateFailed_ = true;
        boxes_.MErr(tr(msg::Error),
                    tr(msg::PrintImpossible) + QDir::toNativeSeparators(path).toStdString());
        return false;
    }
    const TemplateLoad load = frxReport_.LoadFromFile(path);
    if (load.error != TemplateError::None) {
        templateFailed_ = true;
        boxes_.MErr(tr(msg::Error),
                    TemplateErrorText(language_, load, QDir::toNativeSeparators(path)));
        return false;
    }
    if (PrintNow) ShowPrepared();
    return true;
}

void ReportPrinter::PrnSingleString(const std::string& s1, const std::string& s2) {
    const QString name = QString::fromStdString(s1);
    if (!frxReport_.FindObject(name)) {
        boxes_.MInfo(tr(msg::ObjectNotFound) + s1);
        return;
    }
    frxReport_.SetObjectLines(name, {QString::fromStdString(s2.empty() ? tr(msg::All) : s2)});
}

void ReportPrinter::ShowPrepared() {
    frxReport_.SetDataSet(memPrint_.records());
    // Without a set moment, the current clock time is used.
    frxReport_.SetMoment(moment_.value_or(QDateTime::currentDateTime()), language_);
    // With no viewer set, the report is prepared but shown nowhere.
    if (viewer_) viewer_(frxReport_);
}

bool ReportPrinter::printFrom(const std::string& templateName, const std::string& memoId) {
    // memPrint_ is refilled from memDTC_ before the template loads, so even a failed load leaves
    // the new rows in it.
    memPrint_.Close();
    memPrint_.Empty();
    memPrint_.Open();
    memPrint_.CopyFrom(memDTC_);
    if (!PrintReprt(templateName, false)) return false;
    // When the template lacks memECU, PrnSingleString shows an info box, yet the report is still
    // shown.
    PrnSingleString("memECU", memoId);
    ShowPrepared();
    return true;
}

bool ReportPrinter::PrintDTC(const std::vector<std::string>& codeLines, const std::string& memoId) {
    // An empty list is refused before either data set is touched.
    if (codeLines.empty()) {
        boxes_.MErr(tr(msg::Error), tr(msg::NoDtCodes));
        return false;
    }
    memDTC_.Close();
    memDTC_.Empty();
    memDTC_.Open();
    for (const std::string& line : codeLines) memDTC_.Append(line);
    return printFrom("dtc.fr3", memoId);
}

bool ReportPrinter::PrintParams(const std::vector<PrintParamRow>& rows, const std::string& memoId) {
    if (rows.empty()) {
        boxes_.MErr(tr(msg::Error), tr(msg::DataStreamNotAvailable));
        return false;
    }
    memDTC_.Close();
    memDTC_.Empty();
    memDTC_.Open();
    for (const PrintParamRow& r : rows) memDTC_.Append(r.name, r.value, r.unit);
    return printFrom("params.fr3", memoId);
}

bool ReportPrinter::PrintLogView(const LogViewPage& page) {
    memPrint_.Close();
    memPrint_.Empty();
    memPrint_.Open();
    for (const PrintParamRow& r : page.channels) memPrint_.Append(r.name, r.value, r.unit);
    if (!PrintReprt("logview.fr3", false)) return false;
    // Objects the template lacks are left out quietly: a workshop's template may show less.
    const std::pair<const char*, const std::string*> objects[] = {{"memLog", &page.file},
                                                                  {"memRange", &page.range},
                                                                  {"memCursor", &page.cursor},
                                                                  {"memECU", &page.unitId}};
    // Unlike printFrom, missing objects raise no message box here.
    for (const auto& [name, text] : objects)
        if (frxReport_.FindObject(name))
            frxReport_.SetObjectLines(name, {QString::fromStdString(*text)});
    frxReport_.SetImage(kLogViewImage, page.plot);
    ShowPrepared();
    return true;
}

}  // namespace darvex
