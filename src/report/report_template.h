#pragma once
// A report template: an HTML file of ours with a few marked elements (docs/reports.md). A
// template is data: it is read, checked and filled, never run. Whatever it may not hold is
// refused here, with a message naming the file.

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

namespace darvex {

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{10, 10, 10, 10};  // left, top, right, bottom
    QPageLayout layout() const;
};

// Where a template's pieces lie in its text. Offsets are into `text`.
struct ReportTemplate {
    QString path;
    QString folder;  // images are read from here only
    QString text;    // the template with the page footer cut out
    QString head;    // <head>...</head> (styles), also given to the page footer
    QString footer;  // the page-footer band's element, empty when there is none
    PageSetup page;
    int dataStart = 0, dataEnd = 0;  // the data band's <tr ...>...</tr>
};

inline constexpr qint64 kTemplateLimitBytes = 1024 * 1024;
// The layout engine's cost grows exponentially with tables inside tables (20 levels take most
// of a minute, a few thousand overflow its stack), and with other elements nested deep enough.
// Each table costs the layout about a millisecond or more however shallow it is (a 1 MB
// template of 26,000 tables took 35 s). The shipped templates hold one table, nested one
// deep, and elements about ten deep.
inline constexpr int kTemplateTableDepth = 6;
inline constexpr int kTemplateElementDepth = 48;
inline constexpr int kTemplateTables = 100;

enum class TemplateError {
    None,
    Unreadable,
    Empty,
    TooBig,
    NotText,
    Script,
    NoDataBand,
    UnknownFields,
    TooDeep
};

struct TemplateLoad {
    TemplateError error = TemplateError::None;
    QString detail;  // the unknown fields or the refused text, for the message
};

// Tables nested deeper than kTemplateTableDepth, more than kTemplateTables tables, or elements
// deeper than kTemplateElementDepth: what and where, or empty. Elements whose end tag HTML lets be
// left out (p, li, td, tr, ...) end where the next of their kind begins.
QString NestingProblem(const QString& text);

// Reads and checks the template at `path` (which must exist).
TemplateLoad LoadTemplate(const QString& path, ReportTemplate& out);
// Checks and splits template text already in memory (`path` names it in messages).
TemplateLoad ParseTemplate(const QString& text, const QString& path, ReportTemplate& out);

// The message for a failed load, in `language`, naming the file.
std::string TemplateErrorText(const std::string& language, const TemplateLoad& load,
                              const QString& path);

// Field names in a template's square brackets, as the report knows them.
enum class Field { Unknown, Line, Date, Time, Page, Pages, Id, Name, Value, Unit };
Field FieldOf(const QString& inBrackets);

// Calls `fn(start, length, inner)` for every [field] of `text` outside tags, comments and
// style elements, in order.
template <class Fn>
void ForEachField(const QString& text, Fn fn);

// Element helpers shared by the template and the report: the end (one past '>') of the
// element whose opening tag starts at `tagStart`, or -1.
int ElementEnd(const QString& text, int tagStart);
// The offset just past the opening tag starting at `tagStart`.
int OpeningTagEnd(const QString& text, int tagStart);

}  // namespace darvex

#include "report/report_template_fields.h"
