#pragma once
// The graph's fonts. The faces it is designed for ("Lucida Console", "Courier", "arial") are
// often missing outside Windows; metric-compatible free faces stand in for them, and every
// text is placed with the metrics of the face actually used.

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace darvex::graph {

// The installed family for `wanted`, or its first installed stand-in.
QString ResolveFamily(const QString& wanted);

// A font of `points` at 96 dots per inch, as a fixed pixel size.
QFont GraphFont(const QString& family, int points, bool bold);

struct FontRole {
    QFont font;
    QFontMetrics metrics;
    explicit FontRole(const QFont& f) : font(f), metrics(f) {}
};

}  // namespace darvex::graph
