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
    BasedArray<TCitadel, 1, kPollCapacity> PollParams;
    BasedArray<BitLineRow, 1, kPollCapacity> BitLines;
    uint16_t PollCount = 0;
    uint16_t LastPollCount = 0;
    std::vector<std::vector<double>> SampleHistory;  // rows 1..20 at [i - 1]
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
    bool isBitChannel(int i) const { return !BitLines[i][1].name.empty(); }
    void fitHeight();
    void setChannels(const std::vector<ev::GraphChannel>& channels);

    QImage GR_;
    GraphColours colours_ = kAquaColours;
    int zoom_;
    std::vector<std::unique_ptr<graph::FontRole>> fonts_;
    // A parameter's scale and extremes stay with it across list edits until the lists are
    // set up again.
    std::map<int, TCitadel> kept_;
};

}  // namespace darvex
