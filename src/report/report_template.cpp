/*
 * Turns an HTML-like template file into a ReportTemplate, or refuses it with a TemplateError and a
 * detail text. LoadTemplate checks size, bytes and UTF-8. ParseTemplate then refuses script-like
 * markup and over-deep nesting, reads the page set-up meta tag and keeps the head. It cuts out the
 * page-footer band, checks body and footer nesting again separately, locates the data row band and
 * checks each bracketed field with FieldOf. ElementEnd and NestingProblem scan tags with regular
 * expressions rather than a full HTML parser. TemplateErrorText turns a result into the message
 * shown.
 */
#include "report/report_template.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "report/report_messages.h"

namespace darvex {

QPageLayout PageSetup::layout() const {
    // Margins are always in millimetres, whatever the page size.
    return QPageLayout(QPageSize(size), orientation, marginsMm, QPageLayout::Millimeter);
}

Field FieldOf(const QString& inBrackets) {
    // Case and surrounding spaces are ignored: " Date " and "DATE" both give Date.
    const QString f = inBrackets.trimmed().toLower();
    if (f == QLatin1String("line")) return Field::Line;
    if (f == QLatin1String("date")) return Field::Date;
    if (f == QLatin1String("time")) return Field::Time;
    if (f == QLatin1String("page")) return Field::Page;
    if (f == QLatin1String("pages")) return Field::Pages;
    // The pattern allows quotes and spaces around the dot and the name. The text was lowered
    // first, so frxDBDataset . "DTC_Name" gives Name.
    static const QRegularExpression data(
        QStringLiteral("^frxdbdataset\\s*\\.\\s*\"?\\s*(\\w+)\\s*\"?$"));
    const auto m = data.match(f);
    if (!m.hasMatch()) return Field::Unknown;
    const QString name = m.captured(1);
    if (name == QLatin1String("dtc_id")) return Field::Id;
    if (name == QLatin1String("dtc_name")) return Field::Name;
    if (name == QLatin1String("dtc_value")) return Field::Value;
    if (name == QLatin1String("dtc_unit")) return Field::Unit;
    return Field::Unknown;
}

int OpeningTagEnd(const QString& text, int tagStart) {
    // Returns the offset just past the first '>' from tagStart, or -1 when there is none.
    const int e = text.indexOf(QLatin1Char('>'), tagStart);
    return e < 0 ? -1 : e + 1;
}

int ElementEnd(const QString& text, int tagStart) {
    static const QRegularExpression nameRe(QStringLiteral("^<([A-Za-z][A-Za-z0-9]*)"));
    // The name is read from at most 64 characters at tagStart. A position that does not start with
    // '<' and a letter gives -1.
    const auto m = nameRe.match(text.mid(tagStart, 64));
    if (!m.hasMatch()) return -1;
    const QString name = m.captured(1);
    // Only tags of the same name are counted, in any case. \b keeps a search for tr from matching
    // <track.
    const QRegularExpression tagRe(QStringLiteral("<(/?)%1\\b[^>]*>").arg(name),
                                   QRegularExpression::CaseInsensitiveOption);
    // Depth counts open tags of this name from tagStart: <tr><tr></tr></tr> goes 1, 2, 1, 0 and
    // ends after the second </tr>.
    int depth = 0;
    auto it = tagRe.globalMatch(text, tagStart);
    while (it.hasNext()) {
        const auto t = it.next();
        if (t.captured(1).isEmpty()) {
            if (!t.captured(0).endsWith(QLatin1String("/>"))) ++depth;
        } else if (--depth == 0) {
            return t.capturedEnd(0);
        }
        // The first match is the tag at tagStart, so a self-closing one leaves depth at 0 and ends
        // the element right there.
        if (depth == 0) return t.capturedEnd(0);  // <x ... />
    }
    // -1 when the element is never closed.
    return -1;
}

namespace {

// The first opening tag carrying data-band="<band>", or -1.
int BandTag(const QString& text, const QString& band) {
    // The band value must be followed by a quote, space, '>' or '/', so data-band="data" does not
    // match data-band="datarow".
    const QRegularExpression re(
        QStringLiteral("<[A-Za-z][A-Za-z0-9]*\\b[^>]*\\sdata-band\\s*=\\s*[\"']?%1[\"'\\s>/]")
            .arg(band),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    return m.hasMatch() ? m.capturedStart(0) : -1;
}

// Script-like content: elements and attributes that run or fetch something in a browser. Our
// renderer would only ignore them, but a template carrying them is not what it claims to be.
QString ScriptLike(const QString& text) {
    static const QRegularExpression element(
        QStringLiteral("<\\s*(script|object|embed|iframe|frame|frameset|applet|form|input|button|"
                       "link|base)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z][^>]*>"));
    static const QRegularExpression active(
        QStringLiteral("(\\son[a-z]+\\s*=|javascript:|vbscript:|http-equiv\\s*=\\s*[\"']?refresh)"),
        QRegularExpression::CaseInsensitiveOption);
    // A listed element is reported by its name with '>' appended. Otherwise each tag is scanned
    // for event handlers, script URLs or a refresh, and the first such tag is reported, cut to 80
    // characters.
    auto m = element.match(text);
    if (m.hasMatch()) return m.captured(0) + QLatin1Char('>');
    auto it = tag.globalMatch(text);
    while (it.hasNext()) {
        const auto t = it.next();
        if (active.match(t.captured(0)).hasMatch()) return t.captured(0).left(80);
    }
    return {};
}

// Elements that never hold anything, and those whose end tag may be left out: the next of
// their kind (a cell for a cell, a row for a row or a cell) ends them.
bool IsVoid(const QString& name) {
    static const QStringList names = {
        QStringLiteral("area"),  QStringLiteral("br"),     QStringLiteral("col"),
        QStringLiteral("hr"),    QStringLiteral("img"),    QStringLiteral("meta"),
        QStringLiteral("wbr"),   QStringLiteral("source"), QStringLiteral("track"),
        QStringLiteral("param"), QStringLiteral("keygen"), QStringLiteral("!doctype")};
    // Names are compared as given; NestingProblem lowers them first.
    return names.contains(name);
}

QStringList EndedBy(const QString& name) {
    // The open elements that a new `name` closes: a new td pops a td or th, a new tr pops a td, th
    // or tr, and a new p pops a p. Only the top of the stack is looked at, repeatedly.
    if (name == QLatin1String("td") || name == QLatin1String("th"))
        return {QStringLiteral("td"), QStringLiteral("th")};
    if (name == QLatin1String("tr"))
        return {QStringLiteral("td"), QStringLiteral("th"), QStringLiteral("tr")};
    if (name == QLatin1String("li") || name == QLatin1String("p") ||
        name == QLatin1String("option") || name == QLatin1String("dt") ||
        name == QLatin1String("dd"))
        return {name};
    return {};
}

void ReadPageSetup(const QString& text, PageSetup& page) {
    static const QRegularExpression meta(
        QStringLiteral("<meta\\s[^>]*name\\s*=\\s*[\"']darvex-page[\"'][^>]*content\\s*=\\s*[\"'](["
                       "^\"']*)[\"']"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = meta.match(text);
    if (!m.hasMatch()) return;
    // The content is key=value pairs split on ';'. A pair without exactly one '=' is skipped, and
    // a later key overrides an earlier one.
    for (const QString& part : m.captured(1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList kv = part.split(QLatin1Char('='));
        if (kv.size() != 2) continue;
        const QString key = kv[0].trimmed().toLower(), value = kv[1].trimmed().toLower();
        if (key == QLatin1String("size")) {
            // Any size not listed falls back to A4, and any orientation but landscape gives
            // portrait.
            if (value == QLatin1String("a3"))
                page.size = QPageSize::A3;
            else if (value == QLatin1String("a5"))
                page.size = QPageSize::A5;
            else if (value == QLatin1String("letter"))
                page.size = QPageSize::Letter;
            else if (value == QLatin1String("legal"))
                page.size = QPageSize::Legal;
            else
                page.size = QPageSize::A4;
        } else if (key == QLatin1String("orientation")) {
            page.orientation = value == QLatin1String("landscape") ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait;
        } else if (key == QLatin1String("margins")) {
            QList<double> mm;
            for (const QString& v : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                bool ok = false;
                const double d = QString(v).remove(QLatin1String("mm")).toDouble(&ok);
                // A margin may carry "mm" and must lie in 0..50. One value sets all four sides;
                // four set left, top, right and bottom. Any other count left after dropping
                // out-of-range values keeps the margins as they were: "5 60 5 10" changes nothing.
                if (ok && d >= 0 && d <= 50) mm.push_back(d);
            }
            if (mm.size() == 1)
                page.marginsMm = QMarginsF(mm[0], mm[0], mm[0], mm[0]);
            else if (mm.size() == 4)
                page.marginsMm = QMarginsF(mm[0], mm[1], mm[2], mm[3]);
        }
    }
}

}  // namespace

QString NestingProblem(const QString& text) {
    static const QRegularExpression tagRe(
        QStringLiteral("<!--.*?-->|<(/?)([A-Za-z!][A-Za-z0-9]*)\\b[^>]*?(/?)>"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList open;  // the elements around the current place, outermost first
    int tables = 0, allTables = 0;
    auto pop = [&] {
        if (open.takeLast() == QLatin1String("table")) --tables;
    };
    auto it = tagRe.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedLength(2) == 0) continue;  // a comment
        const QString name = m.captured(2).toLower();
        if (!m.captured(1).isEmpty()) {  // an end tag closes its element and all left open inside
            // An end tag with no open element of its name is ignored. Otherwise it pops that
            // element and everything opened inside it.
            const int at = open.lastIndexOf(name);
            if (at >= 0)
                while (open.size() > at) pop();
            continue;
        }
        // Void and self-closing elements never go on the stack.
        if (IsVoid(name) || !m.captured(3).isEmpty()) continue;
        const QStringList ended = EndedBy(name);
        while (!open.isEmpty() && ended.contains(open.last())) pop();
        open << name;
        // allTables counts every table in the text; tables counts only those open now.
        if (name == QLatin1String("table") && ++allTables > kTemplateTables)
            return QStringLiteral("more than %1 tables").arg(kTemplateTables);
        if (name == QLatin1String("table") && ++tables > kTemplateTableDepth)
            return QStringLiteral(
                       "tables inside tables %1 deep at offset %2; a template may nest %3")
                .arg(tables)
                .arg(m.capturedStart(0))
                .arg(kTemplateTableDepth);
        // Checked after the push, so the count includes the element just opened.
        if (open.size() > kTemplateElementDepth)
            return QStringLiteral("elements %1 deep at offset %2; a template may nest %3")
                .arg(open.size())
                .arg(m.capturedStart(0))
                .arg(kTemplateElementDepth);
    }
    return {};
}

TemplateLoad ParseTemplate(const QString& source, const QString& path, ReportTemplate& out) {
    // The empty, script and nesting checks run on the whole source before any part is cut out.
    if (source.trimmed().isEmpty()) return {TemplateError::Empty, {}};
    const QString script = ScriptLike(source);
    if (!script.isEmpty()) return {TemplateError::Script, script};
    const QString nesting = NestingProblem(source);
    if (!nesting.isEmpty()) return {TemplateError::TooDeep, nesting};

    ReportTemplate t;
    t.path = path;
    t.folder = QFileInfo(path).absolutePath();
    t.text = source;
    ReadPageSetup(source, t.page);

    static const QRegularExpression headRe(
        QStringLiteral("<head\\b[^>]*>.*</head\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto head = headRe.match(source);
    if (head.hasMatch()) t.head = head.captured(0);

    const int footerStart = BandTag(t.text, QStringLiteral("page-footer"));
    if (footerStart >= 0) {
        const int footerEnd = ElementEnd(t.text, footerStart);
        // When the footer's end is not found, the footer stays in the body and t.footer stays
        // empty.
        if (footerEnd > footerStart) {
            t.footer = t.text.mid(footerStart, footerEnd - footerStart);
            t.text.remove(footerStart, footerEnd - footerStart);
        }
    }
    // Without the footer, elements its end tags closed stay open: the body and the footer are
    // laid out apart, so each must keep within the bounds on its own too.
    for (const QString* part : {&t.text, &t.footer}) {
        const QString problem = NestingProblem(*part);
        if (!problem.isEmpty()) return {TemplateError::TooDeep, problem};
    }

    t.dataStart = BandTag(t.text, QStringLiteral("data"));
    // The data band must be a table row: its tag has to begin with <tr, in any case.
    if (t.dataStart < 0 ||
        !t.text.mid(t.dataStart, 3).startsWith(QLatin1String("<tr"), Qt::CaseInsensitive))
        return {TemplateError::NoDataBand, {}};
    // dataStart and dataEnd are offsets into t.text after the footer was removed.
    t.dataEnd = ElementEnd(t.text, t.dataStart);
    if (t.dataEnd < 0) return {TemplateError::NoDataBand, {}};

    QStringList unknown;
    // Each unknown field is listed once with its brackets, in the order found, body before footer.
    auto check = [&](int, int, const QString& inner) {
        if (FieldOf(inner) == Field::Unknown &&
            !unknown.contains(QLatin1Char('[') + inner + QLatin1Char(']')))
            unknown << QLatin1Char('[') + inner + QLatin1Char(']');
    };
    ForEachField(t.text, check);
    ForEachField(t.footer, check);
    if (!unknown.isEmpty())
        return {TemplateError::UnknownFields, unknown.join(QLatin1String(", "))};

    // out is assigned only on success, so a failed parse leaves the caller's template as it was.
    out = std::move(t);
    return {};
}

TemplateLoad LoadTemplate(const QString& path, ReportTemplate& out) {
    const QFileInfo info(path);
    // Anything that is not a regular file, including a missing path, counts as unreadable.
    if (!info.isFile()) return {TemplateError::Unreadable, {}};
    if (info.size() > kTemplateLimitBytes) return {TemplateError::TooBig, {}};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {TemplateError::Unreadable, f.errorString()};
    const QByteArray bytes = f.read(kTemplateLimitBytes + 1);  // the file may grow after the check
    // Reading one byte past the limit catches a file that grew: limit + 1 bytes read means too
    // big.
    if (bytes.size() > kTemplateLimitBytes) return {TemplateError::TooBig, {}};
    if (bytes.isEmpty()) return {TemplateError::Empty, {}};
    if (bytes.contains('\0')) return {TemplateError::NotText, {}};
    const QString text = QString::fromUtf8(bytes);
    // Invalid UTF-8 is replaced on decoding, so encoding again gives different bytes.
    if (text.toUtf8() != bytes) return {TemplateError::NotText, {}};  // not valid UTF-8
    return ParseTemplate(text, path, out);
}

std::string TemplateErrorText(const std::string& language, const TemplateLoad& load,
                              const QString& path) {
    const std::string file = path.toStdString();
    auto with = [&](const Msg& m, const QString& detail) {
        // Each message gets the path in its placeholder and the detail in parentheses when there
        // is one.
        return Format(StringTranslate(language, m), file) +
               (detail.isEmpty() ? "" : " (" + detail.toStdString() + ")");
    };
    switch (load.error) {
        case TemplateError::None:
            return {};
        case TemplateError::Unreadable:
            return with(msg::TemplateUnreadable, load.detail);
        case TemplateError::Empty:
            return with(msg::TemplateEmpty, {});
        case TemplateError::TooBig:
            return with(msg::TemplateTooBig, {});
        case TemplateError::NotText:
            return with(msg::TemplateNotText, {});
        case TemplateError::Script:
            return with(msg::TemplateScript, load.detail);
        case TemplateError::NoDataBand:
            return with(msg::TemplateNoDataBand, {});
        case TemplateError::UnknownFields:
            return with(msg::TemplateUnknownFields, load.detail);
        case TemplateError::TooDeep:
            return with(msg::TemplateTooDeep, load.detail);
    }
    // Reached only with a value outside the enumeration.
    return {};
}

}  // namespace darvex
