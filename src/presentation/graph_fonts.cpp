#include "presentation/graph_fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include "presentation/graph_geometry.h"

namespace darvex::graph {

namespace {
QStringList standIns(const QString& wanted) {
    const QString w = wanted.toLower();
    if (w == "lucida console") return {"Liberation Mono", "DejaVu Sans Mono"};
    if (w == "courier" || w == "courier new") return {"Courier New", "Liberation Mono", "DejaVu Sans Mono"};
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
    const QStringList families = QFontDatabase::families();
    QString found = installed(families, wanted);
    if (!found.isEmpty()) return found;
    for (const QString& s : standIns(wanted)) {
        found = installed(families, s);
        if (!found.isEmpty()) return found;
    }
    return wanted;  // the font system's own substitute
}

QFont GraphFont(const QString& family, int points, bool bold) {
    QFont f(ResolveFamily(family));
    f.setPixelSize(PixelSize(points));
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoSubpixelAntialias);
    return f;
}

}  // namespace darvex::graph
