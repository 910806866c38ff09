#include "presentation/graph_fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include "presentation/graph_geometry.h"

namespace darvex::graph {

namespace {
QStringList standIns(const QString& wanted) {
    const QString w = wanted.toLower();
    if (w == "lucida console") return {"Liberation Mono", "DejaVu Sans Mono"};
    if (w == "courier" || w == "courier new")
        return {"Courier New", "Liberation Mono", "DejaVu Sans Mono"};
    if (w == "arial") return {"Liberation Sans", "DejaVu Sans"};
    if (w == "tahoma") return {"DejaVu Sans", "Liberation Sans"};
    return {"DejaVu Sans", "Liberation Sans"};
}

QString installed(const QStringList& families, const QString& name) {
    for (const QString& f : families)
        if (f.compare(name, Qt::CaseInsensitive) == 0) return f;
    return {};
}
}  // namespace

QString ResolveFamily(const QString& wanted) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QStringList families = QFontDatabase::families();
#else
    const QStringList families = QFontDatabase().families();
#endif
    QString found = installed(families, wanted);
    if (!found.isEmpty()) return found;
    for (const QString& s : standIns(wanted)) {
        found = installed(families, s);
        if (!found.isEmpty()) return found;
    }
    return wanted;  // the font system's own substitute
}

QFont GraphFont(const QString& family, int points, bool bold) {
    const QString used = ResolveFamily(family);
    int px = PixelSize(points);
    QFont f(used);
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoSubpixelAntialias);
    // "Lucida Console" and the bitmap "Courier" have cells as tall as their pixel size, and the
    // channel's value column is laid out for that; their stand-ins have taller cells, so they
    // are drawn smaller until a cell fits, and the rows below the value stay in the strip.
    const QString w = family.toLower();
    if (used.compare(family, Qt::CaseInsensitive) != 0 &&
        (w == "lucida console" || w == "courier")) {
        const int cell = PixelSize(points);
        while (px > 6 && QFontMetrics(f).height() > cell) f.setPixelSize(--px);
    }
    return f;
}

}  // namespace darvex::graph
