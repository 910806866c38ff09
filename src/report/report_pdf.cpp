#include "report/report_pdf.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>

#include "report/report.h"
#include "report/report_messages.h"

namespace darvex {

bool WritePdf(const Report& report, const QString& file, const std::string& language, std::string& error,
              const QPageLayout* layout) {
    auto failed = [&](const QString& why) {
        error = Format(StringTranslate(language, msg::PdfNotWritten), QFileInfo(file).absoluteFilePath().toStdString()) +
                (why.isEmpty() ? "" : " (" + why.toStdString() + ")");
        return false;
    };
    if (!report.loaded()) return failed(QString());
    if (QFileInfo(file).isDir()) return failed(QStringLiteral("a folder of that name exists"));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return failed(out.errorString());
    int pages = 0;
    {
        QPdfWriter pdf(&out);
        pdf.setResolution(600);
        pdf.setPageLayout(layout ? *layout : report.templ().page.layout());
        pdf.setTitle(QStringLiteral("Darvex"));
        pdf.setCreator(QStringLiteral("Darvex"));
        pages = report.Paint(pdf);
    }
    if (pages == 0) {
        out.cancelWriting();
        return failed(QStringLiteral("nothing could be painted"));
    }
    if (out.error() != QFileDevice::NoError) {
        QString why = QStringLiteral("writing stopped; the disk may be full");
        if (out.errorString() != QLatin1String("Unknown error")) why += QStringLiteral(": ") + out.errorString();
        out.cancelWriting();
        out.commit();  // removes the temporary file
        return failed(why);
    }
    if (!out.commit()) return failed(out.errorString());
    return true;
}

}  // namespace darvex
