#pragma once
// Pixel work on the graph's retained image, with the drawing rules the graph is laid out for:
// a line leaves out its last pixel, a rectangle its right and bottom edges, a two-pixel line
// covers the row above its own. Everything outside the image is clipped.

#include <QImage>

namespace darvex::graph {

void SetPixel(QImage& img, int x, int y, QRgb c);
// Rows y0..y1-1, columns x0..x1-1.
void FillRect(QImage& img, int x0, int y0, int x1, int y1, QRgb c);
// A one-pixel line from (x0, y0) towards (x1, y1), the end left out.
void Line(QImage& img, int x0, int y0, int x1, int y1, QRgb c);
// A two-pixel horizontal line: rows y-1 and y, columns x0..x1-1.
void ThickHLine(QImage& img, int x0, int x1, int y, QRgb c);
// Dotted lines: every other pixel from the start, the end left out.
void DottedHLine(QImage& img, int x0, int x1, int y, QRgb c);
void DottedVLine(QImage& img, int x, int y0, int y1, QRgb c);

}  // namespace darvex::graph
