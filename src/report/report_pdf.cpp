/*
 * Renders a loaded report to PDF in memory, then hands the bytes to ReplacingFile, so the target
 * is checked first, painted second and replaced last. A failing step returns false with a
 * translated message that names the file.
 */
#include "report/report_pdf.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPdfWriter>

#include "files/replacing_file.h"

#include "report/report.h"
#include "report/report_messages.h"

namespace darvex {

bool WritePdf(const Report& report, const QString& file, const std::string& language,
              std::string& error, const QPageLayout* layout, const std::vector<FileInUse>& inUse) {
    // Every failure goes through here. The message names the absolute path and adds the reason in
    // parentheses only when one is given.
    auto failed = [&](const QString& why) {
        error = Format(StringTranslate(language, msg::PdfNotWritten),
                       QFileInfo(file).absoluteFilePath().toStdString()) +
                (why.isEmpty() ? "" : " (" + why.toStdString() + ")");
        return false;
    };
    if (!report.loaded()) return failed(QString());
    const std::string target = file.toStdString();
    if (const std::string why = CheckOutputTarget("", target, inUse); !why.empty())
        return failed(QString::fromStdString(why));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    // The inner scope destroys the writer, which finishes the PDF document into `bytes` before
    // they are read below.
    int pages = 0;
    {
        QPdfWriter pdf(&out);
        // Dots per inch for the painter's coordinates.
        pdf.setResolution(600);
        pdf.setPageLayout(layout ? *layout : report.templ().page.layout());
        pdf.setTitle(QStringLiteral("Darvex"));
        pdf.setCreator(QStringLiteral("Darvex"));
        pages = report.Paint(pdf);
    }
    // A report that paints no page is refused, so no empty file replaces the target.
    if (pages == 0) return failed(QStringLiteral("nothing could be painted"));
    std::string why;
    if (!ReplacingFile::Replace(target, bytes.toStdString(), why))
        return failed(QString::fromStdString(why));
    return true;
}

}  // namespace darvex
