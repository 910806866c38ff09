/*
 * Draws a PlotView onto a QImage. DrawPlot clears the image and gets the strip geometry from
 * LayoutPlot. It then draws the time ticks, and for each chosen channel its scale, title, overlay
 * trace, own trace and cursor readout; the markers and the cursor line come last, over everything.
 * ColumnBounds splits each log's rows into pixel columns once, and DrawTrace uses Decimate to turn
 * those columns into line segments drawn in one call. One Scale per strip is shared by the overlay
 * and the main trace, so both use the same vertical range. PlotLayout::xOf and secondsAt convert
 * between time and x in both directions.
 */
#include "log/log_plot.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>

namespace darvex {

namespace {

constexpr int kLeft = 8;           // margin left of the plot band
constexpr int kValueColumn = 150;  // right of the band: scale labels, name, unit, cursor value
constexpr int kAxisHeight = 22;    // the time labels below the strips
constexpr int kTitleHeight = 18;   // a strip's title row

struct Scale {
    double lo = 0, hi = 1;
    // The band keeps one eighth of the range as margin above and below, as the graph does.
    int y(const QRect& band, double v) const {
        const double margin = (hi - lo) / 8;
        const double row =
            band.bottom() - (v - lo + margin) / (hi - lo + 2 * margin) * band.height();
        return int(std::lround(std::clamp(row, -1e6, 1e6)));
    }
};

// The first channel of `log` with exactly this name; null when there is no log or no channel
// matches.
const LogChannel* Named(const LogData* log, const std::string& name) {
    if (!log) return nullptr;
    for (const LogChannel& c : log->channels)
        if (c.name == name) return &c;
    return nullptr;
}

// A state column spans 0 to its last state index, but at least 0..1: three states give 0..2, one
// state gives 0..1. A number column spans its own values joined with the overlay channel's values,
// so both traces share the scale. Without any values it keeps the default 0..1.
Scale ScaleOf(const LogChannel& ch, const LogChannel* other) {
    Scale s;
    if (ch.states) {
        s.lo = 0;
        s.hi = std::max<double>(1, double(ch.stateNames.size()) - 1);
        return s;
    }
    auto [lo, hi] = ValueRange(ch.values, ch.levels);
    if (other && !other->states) {
        const auto [olo, ohi] = ValueRange(other->values, other->levels);
        // `x == x` is false only for NaN, here meaning the overlay channel has no values. If the
        // own range is NaN, the overlay's range is taken whole.
        if (olo == olo) {
            lo = lo == lo ? std::min(lo, olo) : olo;
            hi = hi == hi ? std::max(hi, ohi) : ohi;
        }
    }
    if (lo != lo) return s;
    s.lo = lo;
    s.hi = hi;
    // A flat range is widened by half a unit each way, so a constant 5 is drawn at mid-height of
    // 4.5..5.5.
    if (s.hi - s.lo < 1e-9) {
        s.lo -= 0.5;
        s.hi += 0.5;
    }
    return s;
}

// Four significant digits, switching to exponent form for large or small values: 12345.6 becomes
// "1.235e+04".
QString Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return QString::fromLatin1(buf);
}

// A step of 1, 2 or 5 times a power of ten that puts about `pixels` between ticks.
double TickStep(double span, int width, int pixels) {
    // `raw` is the time that `pixels` pixels cover. Example: a span of 60 s over 600 px at 100 px
    // gives raw 10, p 10, step 10. A span of 7 s over 500 px gives raw 1.4, p 1, step 2. DrawPlot
    // calls this only with span > 0, so raw is positive.
    const double raw = span * pixels / std::max(1, width);
    double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw) return m * p;
    return 10 * p;
}

void DrawDotted(QPainter& p, QRgb colour, int x0, int y0, int x1, int y1) {
    QPen pen(QColor::fromRgb(colour));
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.drawLine(x0, y0, x1, y1);
}

// One channel's trace in its band: per pixel column its min to max, joined to the column before
// (a state column in steps), all lines drawn at once. `bounds`: the pixel columns' rows.
void DrawTrace(QPainter& p, const QRect& band, const PlotLayout& layout, const PlotView& view,
               const LogData& log, const LogChannel& ch, double shift,
               const std::vector<std::size_t>& bounds, const Scale& s, QRgb colour) {
    // `before` and `after` are the samples just outside the view. Lines to them carry the trace to
    // the band's edges.
    const Decimated d = Decimate(log.times, ch.values, ch.levels, bounds);
    std::vector<QLine> lines;
    lines.reserve(d.columns.size() * 2 + 4);
    bool have = false;
    int px = 0, py = 0;
    auto join = [&](int x, int y) {
        if (!have) return;
        if (ch.states) {
            lines.emplace_back(px, py, x, py);
            lines.emplace_back(x, py, x, y);
        } else {
            lines.emplace_back(px, py, x, y);
        }
    };
    if (d.before) {
        px = layout.xOf(view, d.before->seconds + shift);
        py = s.y(band, d.before->value);
        have = true;
    }
    for (std::size_t c = 0; c < d.columns.size(); ++c) {
        const PixelColumn& col = d.columns[c];
        if (col.empty()) continue;
        const int x = layout.plot.left() + int(c);
        int top = s.y(band, col.max), bottom = s.y(band, col.min);
        // A number column right next to the previous one needs no joining line: its vertical bar
        // is stretched to reach the previous last value.
        if (have && px == x - 1 && !ch.states) {
            // From the column just before: one line from its last value through this column.
            top = std::min(top, py);
            bottom = std::max(bottom, py);
        } else {
            // After a gap, or for states, the previous point is joined to this column's first
            // value. For states the join is a horizontal step, then a vertical one.
            join(x, s.y(band, col.first));
        }
        lines.emplace_back(x, top, x, bottom);
        px = x;
        // This column's last value is where the next join starts.
        py = s.y(band, col.last);
        have = true;
    }
    if (d.after) join(layout.xOf(view, d.after->seconds + shift), s.y(band, d.after->value));
    p.setPen(QColor::fromRgb(colour));
    // The clip keeps lines to far-off before/after points, whose x is clamped to ±1e6, inside this
    // strip's band.
    p.setClipRect(band);
    p.drawLines(lines.data(), int(lines.size()));
    p.setClipping(false);
}

}  // namespace

// The values follow PlotColours' field order: bg, grid, ray, title, digits, border, overlay,
// marker, cursor.
PlotColours ClassicPlotColours() {
    return {0xFF000000, 0xFF404040, 0xFF00FF00, 0xFFFFFFFF, 0xFFFFFF00,
            0xFF808080, 0xFFFF00FF, 0xFFFF4040, 0xFF00FFFF};
}

QRect PlotLayout::strip(int i) const {
    // Integer division: a plot 478 px high with 3 strips gives 159 px each, and the last pixel row
    // stays unused.
    const int h = strips > 0 ? plot.height() / strips : plot.height();
    return QRect(plot.left(), plot.top() + i * h, plot.width(), h);
}

int PlotLayout::xOf(const PlotView& v, double seconds) const {
    const double span = v.to - v.from;
    // A zero, negative or NaN span puts every time at the left edge.
    if (!(span > 0)) return plot.left();
    const double x = plot.left() + (seconds - v.from) / span * plot.width();
    return int(std::clamp(x, -1e6, 1e6));
}

double PlotLayout::secondsAt(const PlotView& v, int x) const {
    // The inverse of xOf, without its clamp. Width is at least 1, so the division never divides by
    // zero.
    return v.from + double(x - plot.left()) / std::max(1, plot.width()) * (v.to - v.from);
}

PlotLayout LayoutPlot(QSize size, int channels) {
    PlotLayout l;
    l.strips = std::max(1, channels);
    // Example: 800x600 gives a plot at x 8, 800-8-150 = 642 px wide and 600-22 = 578 px high. Each
    // side is at least 1.
    l.plot = QRect(kLeft, 0, std::max(1, size.width() - kLeft - kValueColumn),
                   std::max(1, size.height() - kAxisHeight));
    return l;
}

void FitTime(PlotView& view) {
    // An empty log leaves the view unchanged. A one-row log still gets a span of one millisecond,
    // so span > 0 holds for the drawing.
    if (!view.log || view.log->times.empty()) return;
    view.from = view.log->times.front();
    view.to = std::max(view.log->times.back(), view.from + 0.001);
}

void DrawPlot(QImage& image, const PlotView& view, const PlotColours& colours) {
    // The fill comes before the null check, so a view without a log still clears the image.
    image.fill(colours.bg);
    if (!view.log) return;
    const LogData& log = *view.log;
    const PlotLayout layout = LayoutPlot(image.size(), int(view.channels.size()));
    QPainter p(&image);
    QFont small;
    small.setPixelSize(11);
    QFont title = small;
    title.setPixelSize(12);
    title.setBold(true);
    p.setFont(small);
    const QFontMetrics fm(small);
    // One past the plot's last column, because QRect::right() is left + width - 1. The value
    // column starts here.
    const int right = layout.plot.right() + 1;

    // The time axis: a dotted line and a label at each tick, through every strip; a label the
    // cursor's own time would cover is left out.
    const bool cursorShown =
        view.cursor == view.cursor && view.cursor >= view.from && view.cursor <= view.to;
    const int cursorX = cursorShown ? layout.xOf(view, view.cursor) : 0;
    const int cursorHalf = cursorShown ? fm.horizontalAdvance(Number(view.cursor) + " s") / 2 : 0;
    const double span = view.to - view.from;
    if (span > 0) {
        const double step = TickStep(span, layout.plot.width(), 100);
        // The first tick is the first multiple of `step` at or after `from`. At most 1000 ticks
        // are drawn.
        const double first = std::ceil(view.from / step) * step;
        for (int k = 0; k < 1000 && first + k * step <= view.to; ++k) {
            const double t = first + k * step;
            const int x = layout.xOf(view, t);
            DrawDotted(p, colours.grid, x, layout.plot.top(), x, layout.plot.bottom());
            const QString label = Number(t) + " s";
            if (cursorShown &&
                std::abs(x - cursorX) < fm.horizontalAdvance(label) / 2 + cursorHalf + 6)
                continue;
            p.setPen(QColor::fromRgb(colours.digits));
            p.drawText(QRect(std::clamp(x - 50, 0, std::max(0, image.width() - 100)),
                             layout.plot.bottom() + 3, 100, kAxisHeight - 3),
                       Qt::AlignHCenter | Qt::AlignTop, label);
        }
    }

    // The pixel columns' rows, once for all channels of each log.
    const std::vector<std::size_t> bounds =
        ColumnBounds(log.times, view.from, view.to, layout.plot.width());
    // The overlay's columns are cut in the overlay's own time: view time minus overlayShift.
    const std::vector<std::size_t> overlayBounds =
        view.overlay ? ColumnBounds(view.overlay->times, view.from - view.overlayShift,
                                    view.to - view.overlayShift, layout.plot.width())
                     : std::vector<std::size_t>();
    for (int i = 0; i < int(view.channels.size()); ++i) {
        const int index = view.channels[std::size_t(i)];
        // An index out of range leaves its strip blank; the strip positions of the others do not
        // move.
        if (index < 0 || index >= int(log.channels.size())) continue;
        const LogChannel& ch = log.channels[std::size_t(index)];
        const LogChannel* other = Named(view.overlay, ch.name);
        // An overlay channel of the other kind (states against numbers) is not drawn, so the
        // shared scale never mixes the two.
        if (other && other->states != ch.states) other = nullptr;
        const QRect strip = layout.strip(i);
        // The band is the strip below its title row, leaving 2 px above the strip's bottom line.
        const QRect band(strip.left(), strip.top() + kTitleHeight, strip.width(),
                         strip.height() - kTitleHeight - 2);
        const Scale s = ScaleOf(ch, other);

        // The scale: dotted levels with their labels right of the band (a state column's
        // states by name).
        p.setPen(QColor::fromRgb(colours.digits));
        if (ch.states) {
            for (std::size_t k = 0; k < ch.stateNames.size(); ++k) {
                // State k is drawn at value k, so each state has its own dotted level and name.
                const int y = s.y(band, double(k));
                DrawDotted(p, colours.border, strip.left(), y, right, y);
                p.setPen(QColor::fromRgb(colours.digits));
                p.drawText(right + 4, y + fm.ascent() / 2,
                           QString::fromStdString(ch.stateNames[k]));
            }
        } else {
            // Five levels: lo, each quarter, and hi.
            for (int k = 0; k <= 4; ++k) {
                const double v = s.lo + (s.hi - s.lo) * k / 4;
                const int y = s.y(band, v);
                DrawDotted(p, colours.grid, strip.left(), y, right, y);
                p.setPen(QColor::fromRgb(colours.digits));
                p.drawText(right + 4, y + fm.ascent() / 2, Number(v));
            }
        }
        p.setPen(QColor::fromRgb(colours.border));
        // The separator runs across the whole image width, value column included.
        p.drawLine(0, strip.bottom(), image.width(), strip.bottom());

        // The title: the name and the unit, and the overlaid log's name in its colour.
        p.setFont(title);
        p.setPen(QColor::fromRgb(colours.title));
        QString name = QString::fromStdString(ch.name);
        if (!ch.unit.empty()) name += " (" + QString::fromStdString(ch.unit) + ")";
        p.drawText(QRect(strip.left() + 2, strip.top() + 2, strip.width(), kTitleHeight - 2),
                   Qt::AlignLeft | Qt::AlignVCenter, name);
        p.setFont(small);

        // The overlay is drawn first, so the log's own trace lies on top of it.
        if (other)
            DrawTrace(p, band, layout, view, *view.overlay, *other, view.overlayShift,
                      overlayBounds, s, colours.overlay);
        DrawTrace(p, band, layout, view, log, ch, 0, bounds, s, colours.ray);

        // The cursor's value right of the strip's title; the overlaid log's at the title row's
        // right end, in its colour, clear of the scale's labels.
        if (view.cursor == view.cursor) {
            // "-" stands where the log has no sample at the cursor's time.
            const std::optional<Sample> at = ValueAt(log.times, ch.values, view.cursor);
            QString text = at ? QString::fromStdString(ValueText(ch, at->value)) : QString("-");
            p.setFont(title);
            if (other) {
                const std::optional<Sample> o =
                    ValueAt(view.overlay->times, other->values, view.cursor - view.overlayShift);
                p.setPen(QColor::fromRgb(colours.overlay));
                p.drawText(QRect(strip.left(), strip.top() + 2, right - strip.left() - 6,
                                 kTitleHeight - 2),
                           Qt::AlignRight | Qt::AlignVCenter,
                           o ? QString::fromStdString(ValueText(*other, o->value)) : QString("-"));
            }
            p.setPen(QColor::fromRgb(colours.cursor));
            p.drawText(QRect(right + 4, strip.top() + 2, kValueColumn - 6, kTitleHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, text);
            p.setFont(small);
        }
    }

    // Markers: a line through every strip with the marker's number at the top.
    if (view.markers) {
        p.setPen(QColor::fromRgb(colours.marker));
        for (const LogMarker& m : log.markers) {
            // Markers outside from..to are skipped. The label sits below the title row.
            if (m.seconds < view.from || m.seconds > view.to) continue;
            const int x = layout.xOf(view, m.seconds);
            p.drawLine(x, layout.plot.top(), x, layout.plot.bottom());
            p.drawText(x + 3, layout.plot.top() + fm.ascent() + kTitleHeight,
                       "M" + QString::number(m.number));
        }
    }
    // The cursor line and its time label are drawn after the traces and markers, so they stay on
    // top. Tick labels near it were skipped above.
    if (cursorShown) {
        const int x = cursorX;
        p.setPen(QColor::fromRgb(colours.cursor));
        p.drawLine(x, layout.plot.top(), x, layout.plot.bottom());
        p.drawText(QRect(std::clamp(x - 50, 0, std::max(0, image.width() - 100)),
                         layout.plot.bottom() + 3, 100, kAxisHeight - 3),
                   Qt::AlignHCenter | Qt::AlignTop, Number(view.cursor) + " s");
    }
    p.setPen(QColor::fromRgb(colours.border));
    // The border between the plot and the value column.
    p.drawLine(right, 0, right, layout.plot.bottom());
}

}  // namespace darvex
