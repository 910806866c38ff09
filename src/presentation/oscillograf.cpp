/*
 * Draws the live oscillogram into the retained image GR_, one strip per channel above a status
 * strip, and emits changed and resized for the view. Events drive it: GraphChannels rebuilds the
 * 1-based PollParams, reusing earlier state by Id from kept_. CycleDone stores each channel's new
 * value and runs DrawAllGraphics, which calls DrawOsc once per channel. DrawOsc advances the trace
 * by zoom_ pixels, records the plotted value in SampleHistory, and starts a new sweep when the
 * trace reaches the value column. A value beyond Max or Min widens the range, and ReDrawCH replays
 * the sweep from the history at the new scale. All text goes through drawText with the font roles
 * set up in the constructor.
 */
#include "presentation/oscillograf.h"

#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>

#include "diagnostics/value_conversion.h"
#include "presentation/alarm_colour.h"
#include "presentation/graph_geometry.h"
#include "presentation/graph_raster.h"

namespace darvex {

using namespace graph;

namespace {
constexpr QRgb kStatusGrey = 0xFF808080;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// A channel not seen before takes its number and range from the event; Max and Min may only widen
// later, in DrawOsc.
GraphTrace freshChannel(const ev::GraphChannel& c) {
    GraphTrace r;
    r.Id = c.num;
    r.Max = c.max;
    r.Min = c.min;
    return r;
}

// Clamps before the cast so the conversion to int32 stays in range: 5e9 becomes 1e9, which is
// 1000000000.
int32_t wholeWithin(double v) {
    return static_cast<int32_t>(std::clamp(v, -kValueLimit, kValueLimit));
}
}  // namespace

// One history row of kHistoryLength zeros for each possible channel, indexed by channel number
// minus 1.
TformGR::TformGR(QObject* parent)
    : QObject(parent),
      SampleHistory(kPollCapacity, std::vector<double>(kHistoryLength, 0.0)),
      zoom_(kDefaultZoom) {
    setObjectName("formGR");
    fonts_.resize(RoleCount);
    fonts_[RoleValue] = std::make_unique<FontRole>(GraphFont("Lucida Console", 22, true));
    fonts_[RoleTitle] = std::make_unique<FontRole>(GraphFont("Courier", 12, true));
    fonts_[RoleSmall] = std::make_unique<FontRole>(GraphFont("Courier", 12, false));
    fonts_[RoleScale] = std::make_unique<FontRole>(GraphFont("arial", 7, false));
    fonts_[RoleStatus] = std::make_unique<FontRole>(GraphFont("Arial", 8, false));

    aZoomIn = new QAction("Zoom in", this);
    aZoomIn->setObjectName("aZoomIn");
    aZoomIn->setShortcut(QKeySequence(Qt::Key_PageUp));
    aZoomOut = new QAction("Zoom out", this);
    aZoomOut->setObjectName("aZoomOut");
    aZoomOut->setShortcut(QKeySequence(Qt::Key_PageDown));
    connect(aZoomIn, &QAction::triggered, this, [this] { aZoomInExecute(); });
    connect(aZoomOut, &QAction::triggered, this, [this] { aZoomOutExecute(); });

    GR_ = QImage(kDesignWidth, kMinImageHeight, QImage::Format_RGB32);
    GR_.fill(colours_.bg);
}

TformGR::~TformGR() = default;

void TformGR::setImageWidth(int width) {
    // The width never drops below the value column plus 10, so the plot band keeps some columns. A
    // new width gives a new, cleared image, and every channel then draws its frame again.
    width = std::max(width, kValueColumn + 10);
    if (width == GR_.width()) return;
    GR_ = QImage(width, GR_.height(), QImage::Format_RGB32);
    CLS();
    Q_EMIT resized(GR_.size());
    Q_EMIT changed();
}

void TformGR::setColours(const GraphColours& c) {
    // Identical colours skip the repaint entirely.
    if (c.bg == colours_.bg && c.grid == colours_.grid && c.ray == colours_.ray &&
        c.title == colours_.title && c.digits == colours_.digits && c.border == colours_.border)
        return;
    colours_ = c;
    GR_.fill(colours_.bg);
    // Channels that already have a frame are redrawn from their history in the new colours. The
    // others are still blank and get their frame at their next DrawOsc.
    for (int i = 1; i <= PollCount; ++i)
        if (PollParams[i].Grid) ReDrawCH(i);
    // The status strip is redrawn only when it was last drawn for the current channel count.
    if (PollCount >= 1 && PollCount == LastPollCount) StatPanel();
    Q_EMIT changed();
}

void TformGR::setZoom(int z) {
    // Out-of-range requests are clamped, so 101 becomes 100. A value equal to the current zoom
    // emits nothing.
    z = std::clamp(z, kMinZoom, kMaxZoom);
    if (z == zoom_) return;
    zoom_ = z;
    Q_EMIT zoomChanged(z);
}

void TformGR::aZoomInExecute() {
    setZoom(zoom_ + 1);
}

void TformGR::aZoomOutExecute() {
    setZoom(zoom_ - 1);
    // Zooming out rewinds every channel's history index to 0, so the samples that follow overwrite
    // the history from its start.
    for (int i = 1; i <= PollCount; ++i) PollParams[i].Counter = 0;
}

// --- events ---

void TformGR::onEvent(const GraphEvent& e) {
    std::visit(Overloaded{
                   [&](const ev::GraphChannels& c) { setChannels(c.channels); },
                   [&](const ev::ParamsSetUp&) {
                       // Kept states and the channel count are forgotten, so the next
                       // GraphChannels builds every channel fresh.
                       kept_.clear();
                       PollCount = 0;
                   },
                   [&](const ev::SynchZero&) {
                       // With Grid false, the next DrawOsc of each channel clears its strip and
                       // starts a new sweep at the left edge.
                       for (int i = 1; i <= PollCount; ++i) {
                           PollParams[i].Counter = 0;
                           PollParams[i].Startcnt = 0;
                           PollParams[i].Grid = false;
                       }
                   },
                   [&](const ev::CycleDone& d) {
                       // Values beyond PollCount are ignored. Channels with no value in this cycle
                       // keep their previous one.
                       const int n = std::min<int>(PollCount, static_cast<int>(d.values.size()));
                       for (int i = 1; i <= n; ++i) {
                           const ev::CycleValue& v = d.values[static_cast<std::size_t>(i - 1)];
                           // A value the graph cannot place keeps the last one plotted; one
                           // that could not be computed (no text) was never a reading.
                           if (!std::isfinite(v.value) || v.text.empty()) continue;
                           PollParams[i].LastVal = std::clamp(v.value, -kValueLimit, kValueLimit);
                           PollParams[i].Result = v.text;
                           PollParams[i].HasValue = true;
                       }
                       DrawAllGraphics();
                   },
               },
               e);
}

void TformGR::setChannels(const std::vector<ev::GraphChannel>& channels) {
    // Current channels are saved by Id first, so a channel that stays in the list keeps its range,
    // extremes and last value. Only the name, unit, digits and bit settings are taken from the
    // event.
    for (int i = 1; i <= PollCount; ++i) kept_[PollParams[i].Id] = PollParams[i];
    const int n = std::min<int>(static_cast<int>(channels.size()), kPollCapacity);
    for (int i = 1; i <= n; ++i) {
        const ev::GraphChannel& c = channels[static_cast<std::size_t>(i - 1)];
        auto it = kept_.find(c.num);
        GraphTrace r = it != kept_.end() ? it->second : freshChannel(c);
        r.NameCh = c.name;
        r.Measure = c.unit;
        r.Digits = c.digits;
        r.Bit_param = c.bitParam;
        r.BitLines = c.bitLines;
        PollParams[i] = r;
    }
    PollCount = static_cast<uint16_t>(n);
    CLS();  // the list changed: every channel starts a new sweep
    Q_EMIT changed();
}

// --- drawing ---

void TformGR::DrawAllGraphics() {
    // If the channel count differs from the last drawing, the image is fitted to the new count and
    // cleared.
    if (PollCount != LastPollCount) CLS();
    if (PollCount >= 1) {
        for (int i = 1; i <= PollCount; ++i) DrawOsc(i);
        LastPollCount = PollCount;
        StatPanel();
    }
    Q_EMIT changed();
}

void TformGR::fitHeight() {
    const int h = ImageHeight(PollCount);
    if (h == GR_.height()) return;
    // The new image is not filled here; CLS fills it right after.
    GR_ = QImage(GR_.width(), h, QImage::Format_RGB32);
    Q_EMIT resized(GR_.size());
}

void TformGR::CLS() {
    fitHeight();
    GR_.fill(colours_.bg);
    for (int i = 1; i <= PollCount; ++i) PollParams[i].Grid = false;
}

void TformGR::ClearBoxChannel(int i) {
    FillRect(GR_, 0, ChannelTop(i), GR_.width(), ChannelBottom(i), colours_.bg);
}

void TformGR::DrawOsc(int i) {
    GraphTrace& r = PollParams[i];
    const int z = zoom_;
    const int bottom = ChannelBottom(i), right = PlotRight(GR_.width());

    if (!r.HasValue) {  // its frame only: its sweep starts with its first reading
        if (!r.Grid) {
            ClearBoxChannel(i);
            DrawCh(i);
            r.Grid = true;
        }
        return;
    }
    // MaxPrn and MinPrn track the extremes seen. Their texts are rewritten in place only once
    // DrawCh has placed them (Y > 0), and only for a channel that is not a bit channel.
    if (r.LastVal > r.MaxPrn) {
        r.MaxPrn = r.LastVal;
        if (r.MaxPrnY > 0 && r.Bit_param.empty()) PrintMax(i, r.MaxPrnY, r.MaxPrn);
    }
    if (r.LastVal < r.MinPrn) {
        r.MinPrn = r.LastVal;
        if (r.MinPrnY > 0 && r.Bit_param.empty()) PrintMin(i, r.MinPrnY, r.MinPrn);
    }
    // A value above Max raises Max to the next whole number, so 12.3 with Max 10 gives Max 13. The
    // channel is then replayed from the history at the new scale, and this cycle's value is
    // neither plotted nor stored.
    if (!isBitChannel(i) && r.LastVal > r.Max) {
        r.Max = wholeWithin(std::ceil(r.LastVal));
        ReDrawCH(i);
        return;
    }
    if (!isBitChannel(i) && r.LastVal < r.Min) {
        r.Min = wholeWithin(std::floor(r.LastVal));
        ReDrawCH(i);
        return;
    }

    const double v = SymbToVal(i);
    const int y = LiveRow(bottom, v, r.Min, ChannelScale(r.Max, r.Min));
    // A new sweep starts when the trace has passed the plot band or the channel has no frame yet.
    // Channel 1 starts at -z, so its first point lands at x = 0; later channels start one step
    // behind channel 1's point in this cycle, so all channels stay aligned.
    if (r.PosPoint.x < 0 || r.PosPoint.x >= right || !r.Grid) {
        ClearBoxChannel(i);
        DrawCh(i);
        const int x = (i > 1 ? PollParams[1].PosPoint.x : 0) - z;
        // The history holds the current sweep only, so it never runs past its row.
        r.Counter = 0;
        r.Startcnt = r.Counter;
        r.PosPoint0 = Point{x, y};
        r.PosPoint = Point{x, y};
        r.Grid = true;
    }
    // Slanted segments are drawn only outside square mode and for measured channels; bit channels
    // are always drawn as steps.
    const bool t = !OscTypeSquare && r.Bit_param.empty();
    const QPoint p = TypeLine(t, QPoint(r.PosPoint.x, r.PosPoint.y), z, y);
    r.PosPoint = Point{p.x(), p.y()};

    drawValue(i);

    // The history holds what was plotted (an on/off state's level, not its raw byte), so a
    // redraw puts the sweep where it was.
    if (r.Counter >= 0 && r.Counter < kHistoryLength)
        SampleHistory[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(r.Counter)] = v;
    ++r.Counter;
}

void TformGR::drawValue(int i) {
    const GraphTrace& r = PollParams[i];
    const QString s = q(PadValue(r.Result));
    // A channel whose Id is in alarmed_ shows its value in the alarm colour instead of the digits
    // colour.
    const QRgb colour = alarmed_.count(r.Id) ? kAlarmColour : colours_.digits;
    drawText(s, GR_.width() - textWidth(s, RoleValue), ChannelTop(i) + 24, RoleValue, colour);
}

void TformGR::setAlarmed(const std::set<int>& nums) {
    if (nums == alarmed_) return;
    // std::exchange installs the new set and returns the old one for the comparison below.
    const std::set<int> was = std::exchange(alarmed_, nums);
    bool drawn = false;
    // A value already on the image takes its new colour now, not at the next cycle.
    for (int i = 1; i <= PollCount; ++i) {
        const GraphTrace& r = PollParams[i];
        // Only channels whose alarm state changed and that show a value inside a drawn frame are
        // repainted.
        if (was.count(r.Id) == alarmed_.count(r.Id) || !r.HasValue || !r.Grid) continue;
        drawValue(i);
        drawn = true;
    }
    if (drawn) Q_EMIT changed();
}

// Returns the new point, dx to the right on row y. With t the segment is slanted; otherwise it is
// a vertical then a horizontal step. Line leaves out the end pixel, which Bagel marks in point
// mode.
QPoint TformGR::TypeLine(bool t, QPoint xy0, int dx, int y) {
    const QRgb c = colours_.ray;
    if (t) {
        Line(GR_, xy0.x(), xy0.y(), xy0.x() + dx, y, c);
    } else {
        Line(GR_, xy0.x(), xy0.y(), xy0.x(), y, c);
        Line(GR_, xy0.x(), y, xy0.x() + dx, y, c);
    }
    Bagel(xy0.x() + dx, y);
    return QPoint(xy0.x() + dx, y);
}

// Draws the eight pixels around (x, y) in the ray colour and sets the centre to the background
// colour, giving a small ring.
void TformGR::Bagel(int x, int y) {
    if (!OscTypePoint) return;
    const QRgb c = colours_.ray;
    SetPixel(GR_, x - 1, y - 1, c);
    SetPixel(GR_, x, y - 1, c);
    SetPixel(GR_, x + 1, y - 1, c);
    SetPixel(GR_, x + 1, y, c);
    SetPixel(GR_, x + 1, y + 1, c);
    SetPixel(GR_, x, y + 1, c);
    SetPixel(GR_, x - 1, y + 1, c);
    SetPixel(GR_, x - 1, y, c);
    SetPixel(GR_, x, y, colours_.bg);
}

double TformGR::SymbToVal(int i) const {
    const GraphTrace& r = PollParams[i];
    // For a bit channel, the text is matched case-insensitively against labels
    // 1..kBitLinesPerChannel, and the matching line's value is plotted. With no match, LastVal is
    // used.
    if (isBitChannel(i) && !r.Result.empty()) {
        const QString result = q(r.Result);
        for (int j = 1; j <= kBitLinesPerChannel; ++j)
            if (result.compare(q(r.BitLines[j].label), Qt::CaseInsensitive) == 0)
                return r.BitLines[j].value;
    }
    return r.LastVal;
}

void TformGR::DrawCh(int i) {
    GraphTrace& r = PollParams[i];
    const int W = GR_.width();
    const int top = ChannelTop(i), bottom = ChannelBottom(i), right = PlotRight(W);
    // The grid spacing follows the image width: a width of 761 gives right = 611 and dx = 61,
    // while dy = (140 - 20) / 10 = 12.
    const int dx = right / 10;
    const int dy = (bottom - top - kTitleHeight) / 10;
    const Scale s = ChannelScale(r.Max, r.Min);

    for (int j = 1; j <= 10; ++j)
        DottedVLine(GR_, j * dx, top + kTitleHeight, bottom, colours_.border);

    const int labelHalf = textHeight(RoleScale) / 2;
    if (r.Bit_param.empty()) {
        for (int j = 1; j <= 9; ++j) {
            const int y = top + kTitleHeight + j * dy;
            DottedHLine(GR_, 0, right, y, colours_.grid);
            drawText(q(ScaleLabel(r.Max - (j - 1) * s.R / 8)), right, y - labelHalf, RoleScale,
                     colours_.digits);
        }
    } else {
        // Levels are drawn in order and stop at the first empty label.
        for (int j = 1; j <= kBitLinesPerChannel && !r.BitLines[j].label.empty(); ++j) {
            const int y = BitRow(bottom, r.BitLines[j].value, s);
            DottedHLine(GR_, 0, right, y, colours_.border);
            drawText(q(r.BitLines[j].label), right, y - labelHalf, RoleScale, colours_.digits);
        }
    }

    ThickHLine(GR_, 0, W, bottom, colours_.border);
    ThickHLine(GR_, 0, W, top + kTitleHeight, colours_.border);

    drawText(q(" " + r.NameCh + " "), 5, top + 10 - textHeight(RoleTitle) / 2, RoleTitle,
             colours_.title);

    // The "0.000" text reserves the value row. rightAligned returns the text's height, so y moves
    // down the value column one text at a time.
    int y = top + 24 + rightAligned("0.000", top + 24, RoleValue, colours_.digits);
    if (!r.Bit_param.empty()) return;
    y += rightAligned(q(r.Measure + " "), y, RoleTitle, colours_.digits);
    // The extremes' places; their texts once there is a value.
    const bool extremes = r.MinPrn <= r.MaxPrn;
    // The rows are stored so that PrintMin and PrintMax can rewrite these texts in place during
    // the sweep.
    r.MinPrnY = static_cast<uint16_t>(y);
    if (extremes) PrintMin(i, y, r.MinPrn);
    y += textHeight(RoleSmall);
    r.MaxPrnY = static_cast<uint16_t>(y);
    if (extremes) PrintMax(i, y, r.MaxPrn);
    y += textHeight(RoleSmall);
    // The Y and X texts give the grid spacing in pixels.
    y += rightAligned(QString("Y=%1 ").arg(dy), y, RoleSmall, colours_.digits);
    rightAligned(QString("X=%1 ").arg(dx), y, RoleSmall, colours_.digits);
}

// Gives one text line per channel, joined by newlines.
QString TformGR::textAlternative() const {
    QStringList lines;
    for (int i = 1; i <= PollCount; ++i) {
        const GraphTrace& r = PollParams[i];
        QString line = q(r.NameCh) + ": " + q(r.Result);
        if (!r.Measure.empty()) line += " " + q(r.Measure);
        // Min. and Max. as drawn: only for a measured channel that has a value.
        if (r.Bit_param.empty() && r.MinPrn <= r.MaxPrn)
            line += ", Min. " + q(FormatDigits(r.Digits, r.MinPrn)) + ", Max. " +
                    q(FormatDigits(r.Digits, r.MaxPrn));
        lines << line;
    }
    return lines.join('\n');
}

QString TformGR::PrintMin(int i, int y, double n) {
    const QString s = "Min. " + q(FormatDigits(PollParams[i].Digits, n)) + " ";
    drawLabel(i, s, y);
    return s;
}

QString TformGR::PrintMax(int i, int y, double n) {
    const QString s = "Max. " + q(FormatDigits(PollParams[i].Digits, n)) + " ";
    drawLabel(i, s, y);
    return s;
}

// A label of the value column whose text changes while the sweep runs: its whole box, from
// the scale labels to the right edge, is cleared first, so a shorter text leaves nothing of
// the longer one before it.
void TformGR::drawLabel(int i, const QString& s, int y) {
    const GraphTrace& r = PollParams[i];
    const int scaleWidth = std::max(textWidth(q(ScaleLabel(r.Max)), RoleScale),
                                    textWidth(q(ScaleLabel(r.Min)), RoleScale));
    // The cleared box starts right of the wider of the Max and Min scale labels, so those labels
    // stay intact.
    FillRect(GR_, PlotRight(GR_.width()) + scaleWidth, y, GR_.width(), y + textHeight(RoleSmall),
             colours_.bg);
    rightAligned(s, y, RoleSmall, colours_.digits);
}

void TformGR::ReDrawCH(int i) {
    if (PollCount == 0) return;
    GraphTrace& r = PollParams[i];
    const int z = zoom_;
    const int bottom = ChannelBottom(i);
    const Scale s = ChannelScale(r.Max, r.Min);
    ClearBoxChannel(i);
    DrawCh(i);
    // With fewer than two stored samples, only the frame is drawn.
    if (r.Counter - r.Startcnt < 2) return;
    const bool t = !OscTypeSquare && r.Bit_param.empty();
    // The replay starts at the sweep's first point and advances by the current zoom, so a sweep
    // recorded at another zoom is redrawn at the new one.
    QPoint p(r.PosPoint0.x, r.PosPoint0.y);
    const auto& history = SampleHistory[static_cast<std::size_t>(i - 1)];
    const int end = std::min(r.Counter, kHistoryLength);
    for (int j = std::max(r.Startcnt, 0); j < end; ++j)
        p = TypeLine(t, p, z, RedrawRow(bottom, history[static_cast<std::size_t>(j)], r.Min, s));
    r.PosPoint = Point{p.x(), p.y()};
}

void TformGR::StatPanel() {
    const int W = GR_.width();
    // The status strip lies below the last channel: y1 = 140·PollCount + 20, and the strip ends 20
    // rows lower.
    const int y1 = kChannelHeight * PollCount + kTitleHeight;
    const int y2 = y1 + kStatusHeight;
    ThickHLine(GR_, 0, W, y2, colours_.border);
    ThickHLine(GR_, 0, W, y1, colours_.border);
    const QString zoom = QString("ZoomX=%1 PgUp/PgDn | ").arg(zoom_);
    // The status text sits a quarter of the font's height below the upper line.
    const int y = y1 + fonts_[RoleStatus]->metrics.height() / 4;
    if (!marker_.isEmpty()) {
        // Between the lines, cleared first: the next marker's text may be shorter.
        FillRect(GR_, 0, y1 + 1, W, y2 - 1, colours_.bg);
        drawText(marker_, textWidth(zoom, RoleStatus), y, RoleStatus, kStatusGrey);
    }
    drawText(zoom, 0, y, RoleStatus, kStatusGrey);
}

// --- texts ---

int TformGR::textWidth(const QString& s, Role role) const {
    return fonts_[static_cast<std::size_t>(role)]->metrics.horizontalAdvance(s);
}

int TformGR::textHeight(Role role) const {
    return fonts_[static_cast<std::size_t>(role)]->metrics.height();
}

int TformGR::rightAligned(const QString& s, int y, Role role, QRgb colour) {
    drawText(s, GR_.width() - textWidth(s, role), y, role, colour);
    return textHeight(role);
}

// Texts are opaque: the cell is filled with the background first.
void TformGR::drawText(const QString& s, int x, int y, Role role, QRgb colour) {
    const FontRole& f = *fonts_[static_cast<std::size_t>(role)];
    const QRect cell(x, y, f.metrics.horizontalAdvance(s), f.metrics.height());
    QPainter p(&GR_);
    p.fillRect(cell, QColor::fromRgb(colours_.bg));
    p.setFont(f.font);
    p.setPen(QColor::fromRgb(colour));
    p.drawText(x, y + f.metrics.ascent(), s);
    // When textLog is set, each drawn text is recorded with its cell, font and colour.
    if (textLog)
        textLog->push_back({s, cell, f.font.family(), f.font.pixelSize(), f.font.bold(), colour});
}

}  // namespace darvex
