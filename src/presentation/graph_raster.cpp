/*
 * Clipped pixel drawing on the graph's QImage: each scanline is cast to a row of QRgb, so the
 * image is taken to hold 32-bit pixels. Every routine checks bounds itself, so callers may pass
 * coordinates that lie partly or wholly off the image.
 */
#include "presentation/graph_raster.h"

#include <algorithm>
#include <cstdlib>

namespace darvex::graph {

namespace {
inline QRgb* row(QImage& img, int y) {
    return reinterpret_cast<QRgb*>(img.scanLine(y));
}
}  // namespace

void SetPixel(QImage& img, int x, int y, QRgb c) {
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
    row(img, y)[x] = c;
}

// Clamps the rectangle to the image; ending the fill at std::max(x0, x1) keeps an empty or
// inverted span from filling backwards, so x0 = 5, x1 = 3 fills nothing.
void FillRect(QImage& img, int x0, int y0, int x1, int y1, QRgb c) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, img.width());
    y1 = std::min(y1, img.height());
    for (int y = y0; y < y1; ++y) std::fill(row(img, y) + x0, row(img, y) + std::max(x0, x1), c);
}

void Line(QImage& img, int x0, int y0, int x1, int y1, QRgb c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    if (y0 == y1) {  // the common case: a level segment
        if (y0 < 0 || y0 >= img.height()) return;
        // Leaves the end out in the drawing direction: left to right covers x0..x1-1, right to
        // left covers x1+1..x0, so x0 = 10, x1 = 6 fills columns 7..10.
        const int a = sx > 0 ? x0 : x1 + 1, b = sx > 0 ? x1 : x0 + 1;
        const int from = std::max(a, 0), to = std::min(b, img.width());
        if (from < to) std::fill(row(img, y0) + from, row(img, y0) + to, c);
        return;
    }
    int err = dx + dy;
    int x = x0, y = y0;
    // Stops before plotting (x1, y1), so the end is left out as in the level case.
    while (x != x1 || y != y1) {
        SetPixel(img, x, y, c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// The exclusive bound y + 1 means rows y-1 and y are filled.
void ThickHLine(QImage& img, int x0, int x1, int y, QRgb c) {
    FillRect(img, x0, y - 1, x1, y + 1, c);
}

void DottedHLine(QImage& img, int x0, int x1, int y, QRgb c) {
    if (y < 0 || y >= img.height()) return;
    QRgb* r = row(img, y);
    for (int x = x0; x < std::min(x1, img.width()); x += 2)
        if (x >= 0) r[x] = c;
}

void DottedVLine(QImage& img, int x, int y0, int y1, QRgb c) {
    if (x < 0 || x >= img.width()) return;
    for (int y = y0; y < std::min(y1, img.height()); y += 2)
        if (y >= 0) row(img, y)[x] = c;
}

}  // namespace darvex::graph
