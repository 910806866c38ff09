#pragma once
// TformGR: the oscillogram. Every polled parameter is a channel, a strip 140 pixels high in
// the retained image GR, with a title, a dotted grid and scale, the trace that sweeps one step
// per polling cycle, the value in large digits, the unit and the extremes seen. The graph
// keeps its own copy of what it draws, fed by the engine's events; it reads no engine state.

#include <QAction>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "presentation/graph_fonts.h"
#include "protocol/records.h"
#include "session/events.h"

namespace darvex {

// The six colours of the current scheme, as the colour boxes hold them.
struct GraphColours {
    QRgb bg, grid, ray, title, digits, border;
};
// Before a scheme is read every box shows aqua.
constexpr GraphColours kAquaColours{0xFF00FFFF, 0xFF00FFFF, 0xFF00FFFF,
                                    0xFF00FFFF, 0xFF00FFFF, 0xFF00FFFF};

// A place on the image.
struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

// One channel as the graph keeps it: what the engine sent of its parameter (Max and Min
// widen to the values met) with its bit lines, its last value, and the sweep being drawn: the
// cursor and where the sweep began, the extremes seen and the rows they are printed at.
struct GraphTrace {
    int32_t Id = 0;
    std::string NameCh;
    std::string Measure;
    std::string Bit_param;
    int32_t Max = 0;
    int32_t Min = 0;
    uint8_t Digits = 0;
    BitLineRow BitLines;  // a bit channel's states and their levels
    double LastVal = 0;
    std::string Result;
    double MaxPrn = -999999.0;
    double MinPrn = 999999.0;
    uint16_t MaxPrnY = 0;
    uint16_t MinPrnY = 0;
    int32_t Counter = 0;    // values drawn in this sweep
    int32_t Startcnt = 0;   // the first of them a redraw repeats
    Point PosPoint0;        // where the sweep began
    Point PosPoint{-1, 0};  // where the trace stands; x < 0: no sweep yet
    bool HasValue = false;  // a value was read: until then nothing is drawn or counted
    bool Grid = false;      // the frame of this sweep is drawn
};

// One text drawn into the image, as the tests read it back.
struct TextCall {
    QString text;
    QRect cell;
    QString family;
    int pixelSize;
    bool bold;
    QRgb colour;
};

class TformGR : public QObject {
    Q_OBJECT
public:
    explicit TformGR(QObject* parent = nullptr);
    ~TformGR() override;

    const QImage& GR() const { return GR_; }
    // The image is as wide as the page; a new width clears it.
    void setImageWidth(int width);

    // The engine's events that concern the graph; all others are ignored.
    void onEvent(const GraphEvent& e);
    // What the graph shows, for a screen reader: one line per channel with its name, value,
    // unit and the Min. and Max. drawn beside it.
    QString textAlternative() const;

    // Settings read on every drawing.
    // New colours redraw every channel's frame and current sweep at once.
    void setColours(const GraphColours& c);
    const GraphColours& colours() const { return colours_; }
    void setFlags(bool oscTypePoint, bool oscTypeSquare) {
        OscTypePoint = oscTypePoint;
        OscTypeSquare = oscTypeSquare;
    }
    int zoom() const { return zoom_; }
    // Kept within 1 to 100; applies from the next segment on.
    void setZoom(int z);
    // The channels whose alarm is raised, by number (the window passes them on from the alarm
    // events): their value is drawn in kAlarmColour (presentation/alarm_colour.h), changed at
    // once and kept with every cycle until they leave the set.
    void setAlarmed(const std::set<int>& nums);
    // The log's last marker in the status strip ("Marker 3 at 12.4 s"), from the next cycle on;
    // empty: none, and the strip as it always was.
    void setMarker(const QString& text) { marker_ = text; }

    QAction* aZoomIn;   // PgUp
    QAction* aZoomOut;  // PgDn
    void aZoomInExecute();
    void aZoomOutExecute();

    // The drawing operations (i is a 1-based channel number).
    void DrawAllGraphics();
    void CLS();
    void DrawOsc(int i);
    void DrawCh(int i);
    void ReDrawCH(int i);
    void ClearBoxChannel(int i);
    void StatPanel();
    QPoint TypeLine(bool t, QPoint xy0, int dx, int y);
    void Bagel(int x, int y);
    double SymbToVal(int i) const;
    QString PrintMin(int i, int y, double n);
    QString PrintMax(int i, int y, double n);

    // The graph's copy of the poll channels.
    BasedArray<GraphTrace, 1, kPollCapacity> PollParams;
    uint16_t PollCount = 0;
    uint16_t LastPollCount = 0;
    // The values of each strip's current sweep, for a redraw: strips 1..20 at [i - 1].
    std::vector<std::vector<double>> SampleHistory;
    bool OscTypePoint = false;
    bool OscTypeSquare = false;

    // When set, every text drawn is appended here.
    std::vector<TextCall>* textLog = nullptr;

Q_SIGNALS:
    void changed();            // the image was drawn on
    void resized(QSize size);  // the image changed its size
    void zoomChanged(int z);

private:
    enum Role { RoleValue, RoleTitle, RoleSmall, RoleScale, RoleStatus, RoleCount };
    void drawText(const QString& s, int x, int y, Role role, QRgb colour);
    int textWidth(const QString& s, Role role) const;
    int textHeight(Role role) const;
    int rightAligned(const QString& s, int y, Role role, QRgb colour);  // returns the text height
    void drawLabel(int i, const QString& s, int y);                     // "Min." and "Max."
    void drawValue(int i);  // the value in large digits, in the alarm colour while alarmed
    bool isBitChannel(int i) const { return !PollParams[i].BitLines[1].name.empty(); }
    void fitHeight();
    void setChannels(const std::vector<ev::GraphChannel>& channels);

    QImage GR_;
    GraphColours colours_ = kAquaColours;
    int zoom_;
    QString marker_;
    std::set<int> alarmed_;
    std::vector<std::unique_ptr<graph::FontRole>> fonts_;
    // A parameter's scale and extremes stay with it across list edits until the lists are
    // set up again.
    std::map<int, GraphTrace> kept_;
};

}  // namespace darvex
