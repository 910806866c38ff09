#pragma once
// The report component: a loaded template, the data set it prints and the texts of its named
// objects; it lays the report out for a printer, a PDF writer or the preview and paints it.

#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

#include "report/print_data.h"
#include "report/report_template.h"

class QPagedPaintDevice;

namespace darvex {

class Report {
public:
    // Loads a template, replacing the one before; on failure nothing stays loaded.
    TemplateLoad LoadFromFile(const QString& path);
    TemplateLoad LoadFromText(const QString& text, const QString& path);
    bool loaded() const { return loaded_; }
    const ReportTemplate& templ() const { return t_; }

    // Text objects: elements of the template with id="name" (any letter case).
    bool FindObject(const QString& name) const;
    void SetObjectLines(const QString& name, const QStringList& lines);

    // A picture the program made, which the template shows as <img src="NAME">; it comes
    // before any file of that name in the template's folder.
    void SetImage(const QString& name, const QImage& image) { images_[name] = image; }

    // The records of the data band, one row each, in order.
    void SetDataSet(const std::vector<PrintRecord>& records) { records_ = records; }
    // [Date] and [Time] show this moment, in the language's usual form.
    void SetMoment(const QDateTime& now, const std::string& language) {
        now_ = now;
        language_ = language;
    }

    // The filled document: every band but the page footer.
    QString BodyHtml() const;
    // The page footer band for page `page` (from 1) of `pages`; empty without one.
    QString FooterHtml(int page, int pages) const;

    // Lays the report out on the device's pages and paints them all; returns the number of
    // pages, or 0 when the device cannot be painted on.
    int Paint(QPagedPaintDevice& device) const;

private:
    QString Fill(const QString& text, const PrintRecord* record, int page, int pages) const;

    bool loaded_ = false;
    ReportTemplate t_;
    QMap<QString, QStringList> objects_;  // by lower-case name
    QMap<QString, QImage> images_;
    std::vector<PrintRecord> records_;
    QDateTime now_ = QDateTime::currentDateTime();
    std::string language_ = "en";
};

}  // namespace darvex
