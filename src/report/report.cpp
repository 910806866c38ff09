/*
 * Fills a loaded template's HTML with the data set's rows, the moment, the page numbers and the
 * named objects' texts, then lays it out on a paged device. Loading clears object texts and
 * images, and sets loaded_ only on success. BodyHtml fills the parts around the data band without
 * a record, repeats the band once per record, then puts escaped lines into each object element
 * found by id. Paint reserves a fixed footer height, splits the body into pages of the remaining
 * height and draws each page's slice with a footer numbered for that page. Images come from the
 * program's own set first, then from ordinary files inside the template's folder.
 */
#include "report/report.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

namespace darvex {

namespace {

// Images larger than this many bytes are refused by loadResource, whatever their format.
constexpr qint64 kImageLimitBytes = 4 * 1024 * 1024;

// A document that reads images only from the template's own folder, and only ordinary files
// of a sane size: a template cannot make the report read /dev/zero or another user's files.
class TemplateDocument : public QTextDocument {
public:
    // The folder is made canonical once, so the prefix check compares real paths; a folder that
    // does not exist gives an empty string, and then every image is refused.
    explicit TemplateDocument(const QString& folder) : folder_(QDir(folder).canonicalPath()) {}

protected:
    // QTextDocument asks here only for resources not added with addResource, so the program's own
    // images never reach this check.
    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::ImageResource || folder_.isEmpty()) return {};
        if (!name.scheme().isEmpty() && name.scheme() != QLatin1String("file")) return {};
        // A relative name resolves inside the folder; an absolute path stays as it is and must
        // still pass the prefix check below.
        const QString local = name.isLocalFile() ? name.toLocalFile() : name.path();
        const QFileInfo info(QDir(folder_).absoluteFilePath(local));
        const QString real = info.canonicalFilePath();
        // canonicalFilePath resolves links and .. and is empty for a missing file; the trailing
        // slash keeps a sibling such as /t/imgX from passing as inside /t/img.
        if (real.isEmpty() || !real.startsWith(folder_ + QLatin1Char('/')) || !info.isFile() ||
            info.size() > kImageLimitBytes)
            return {};
        QImage image(real);
        if (image.isNull()) return {};
        return image;
    }

private:
    QString folder_;
};

// The character after the name must be a quote, a space, > or /, so for the name ab the attribute
// id=abc does not match; the name is escaped, so its dots and brackets are literal.
QRegularExpression ObjectTag(const QString& name) {
    return QRegularExpression(
        QStringLiteral("<[A-Za-z][A-Za-z0-9]*\\b[^>]*\\sid\\s*=\\s*[\"']?%1[\"'\\s>/]")
            .arg(QRegularExpression::escape(name)),
        QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

// On failure t_ keeps the earlier template, but loaded_ stays false, so nothing reads it.
TemplateLoad Report::LoadFromFile(const QString& path) {
    loaded_ = false;
    objects_.clear();
    images_.clear();
    ReportTemplate t;
    const TemplateLoad r = LoadTemplate(path, t);
    if (r.error == TemplateError::None) {
        t_ = std::move(t);
        loaded_ = true;
    }
    return r;
}

TemplateLoad Report::LoadFromText(const QString& text, const QString& path) {
    loaded_ = false;
    objects_.clear();
    images_.clear();
    ReportTemplate t;
    const TemplateLoad r = ParseTemplate(text, path, t);
    if (r.error == TemplateError::None) {
        t_ = std::move(t);
        loaded_ = true;
    }
    return r;
}

bool Report::FindObject(const QString& name) const {
    if (!loaded_ || name.isEmpty()) return false;
    const auto m = ObjectTag(name).match(t_.text);
    // A tag that matches by id counts only when ElementEnd gives a positive end for that element
    // in the template text.
    return m.hasMatch() && ElementEnd(t_.text, static_cast<int>(m.capturedStart(0))) > 0;
}

void Report::SetObjectLines(const QString& name, const QStringList& lines) {
    // Lower-cased keys let a later call in another letter case replace the same object, in line
    // with the case-insensitive tag search.
    objects_[name.toLower()] = lines;
}

// Text between fields is copied unchanged; each field is replaced by its value, escaped. A null
// record leaves record fields empty, and a page or pages of 0 leaves those fields empty.
QString Report::Fill(const QString& text, const PrintRecord* record, int page, int pages) const {
    const bool ru = language_ == "ru";
    QString out;
    int at = 0;
    ForEachField(text, [&](int start, int length, const QString& inner) {
        out += text.mid(at, start - at);
        at = start + length;
        QString v;
        switch (FieldOf(inner)) {
            case Field::Line:
            case Field::Id:
                v = record ? QString::number(record->dtc_id) : QString();
                break;
            case Field::Name:
                v = record ? QString::fromStdString(record->dtc_name) : QString();
                break;
            case Field::Value:
                v = record ? QString::fromStdString(record->dtc_value) : QString();
                break;
            case Field::Unit:
                v = record ? QString::fromStdString(record->dtc_unit) : QString();
                break;
            case Field::Date:
                // Russian gets day.month.year; any other language gets year-month-day.
                v = now_.toString(ru ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("yyyy-MM-dd"));
                break;
            case Field::Time:
                v = now_.toString(QStringLiteral("HH:mm"));
                break;
            case Field::Page:
                v = page > 0 ? QString::number(page) : QString();
                break;
            case Field::Pages:
                v = pages > 0 ? QString::number(pages) : QString();
                break;
            case Field::Unknown:
                break;  // refused when the template was loaded
        }
        out += v.toHtmlEscaped();
    });
    out += text.mid(at);
    return out;
}

QString Report::BodyHtml() const {
    if (!loaded_) return {};
    const QString& s = t_.text;
    const QString row = s.mid(t_.dataStart, t_.dataEnd - t_.dataStart);
    QString rows;
    for (const PrintRecord& r : records_) rows += Fill(row, &r, 0, 0);
    // The parts before and after the band get no record, so a record field placed there comes out
    // empty.
    QString html =
        Fill(s.left(t_.dataStart), nullptr, 0, 0) + rows + Fill(s.mid(t_.dataEnd), nullptr, 0, 0);

    // Object texts last: they are escaped, so nothing in them is read as markup or a field.
    for (auto it = objects_.cbegin(); it != objects_.cend(); ++it) {
        // The search runs in the filled html, so the positions fit the string being changed; only
        // the first element with that id is filled.
        const auto m = ObjectTag(it.key()).match(html);
        if (!m.hasMatch()) continue;
        const int start = static_cast<int>(m.capturedStart(0));
        const int end = ElementEnd(html, start);
        const int inner = OpeningTagEnd(html, start);
        if (end < 0 || inner < 0 || inner >= end) continue;
        // close is the '<' of the closing tag, found by searching back from the element's end; the
        // content between the opening and closing tags is replaced, and both tags stay.
        const int close = html.lastIndexOf(QLatin1Char('<'), end - 1);
        if (close < inner) continue;
        QStringList escaped;
        for (const QString& line : it.value()) escaped << line.toHtmlEscaped();
        // Lines are joined with <br>; an object given no lines leaves its element empty.
        html.replace(inner, close - inner, escaped.join(QLatin1String("<br>")));
    }
    return html;
}

// The footer gets a document of its own that carries the template's head, so the head's styles
// apply to it too.
QString Report::FooterHtml(int page, int pages) const {
    if (!loaded_ || t_.footer.isEmpty()) return {};
    return QStringLiteral("<html>") + t_.head + QStringLiteral("<body>") +
           Fill(t_.footer, nullptr, page, pages) + QStringLiteral("</body></html>");
}

int Report::Paint(QPagedPaintDevice& device) const {
    if (!loaded_) return 0;
    QPainter painter;
    if (!painter.begin(&device)) return 0;
    const qreal width = device.width();
    const qreal height = device.height();
    const qreal gap = device.logicalDpiY() * 2.0 / 25.4;  // 2 mm between the body and the footer

    // Images are added before setHtml so they are found first; the documents have no margin and
    // use the device's metrics and the full width.
    auto makeDoc = [&](const QString& html) {
        auto doc = std::make_unique<TemplateDocument>(t_.folder);
        doc->documentLayout()->setPaintDevice(&device);
        doc->setDocumentMargin(0);
        for (auto it = images_.cbegin(); it != images_.cend(); ++it)
            doc->addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
        doc->setHtml(html);
        doc->setTextWidth(width);
        return doc;
    };

    // The footer's height is measured with the widest page numbers it can show.
    qreal footerHeight = 0;
    // This height, gap included, is reserved on every page, even where the real footer is shorter.
    if (!t_.footer.isEmpty()) footerHeight = makeDoc(FooterHtml(999, 999))->size().height() + gap;

    auto body = makeDoc(BodyHtml());
    // The body keeps at least a quarter of the page: a height of 1000 with a footer of 800 gives
    // 250, not 200.
    const qreal pageHeight = std::max<qreal>(height - footerHeight, height / 4);
    body->setPageSize(QSizeF(width, pageHeight));
    const int pages = body->pageCount();

    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) device.newPage();
        painter.save();
        painter.setClipRect(QRectF(0, 0, width, pageHeight));
        // Shifting up by i page heights and clipping to one page height draws only the i-th slice
        // of the single body layout at the top of the page.
        painter.translate(0, -i * pageHeight);
        ctx.clip = QRectF(0, i * pageHeight, width, pageHeight);
        body->documentLayout()->draw(&painter, ctx);
        painter.restore();
        if (footerHeight > 0) {
            auto footer = makeDoc(FooterHtml(i + 1, pages));
            painter.save();
            // Each footer is laid out again with its own numbers and set against the page bottom
            // by its actual height.
            painter.translate(0, height - footer->size().height());
            QAbstractTextDocumentLayout::PaintContext fctx;
            fctx.palette.setColor(QPalette::Text, Qt::black);
            footer->documentLayout()->draw(&painter, fctx);
            painter.restore();
        }
    }
    painter.end();
    return pages;
}

}  // namespace darvex
