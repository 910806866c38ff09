// The options dialog's function page: the function tables listed, one shown in the grid and
// plotted, raw or interpolated, on a 257 x 257 image; edits in the grid go to the database
// (the tables are rebuilt the next time they are opened).

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTableWidget>
#include <algorithm>

#include "presentation/options_messages.h"
#include "presentation/selectpar.h"

namespace darvex {

namespace {
constexpr QRgb kGreen = 0xFF00FF00;

// The plot: larger values lie lower; values further than the image from the smallest are
// left out.
void plot(QImage& img, const std::vector<int32_t>& values, bool skipGaps) {
    // m is the smaller of 255 and the least value, and each value's row is its distance from m.
    // Example: {300, 600} gives m = 255 and rows 45 and 345, the latter beyond the image; {-10,
    // 100} gives rows 0 and 110.
    int64_t m = 255;
    for (int32_t v : values) m = std::min<int64_t>(m, v);
    img.fill(Qt::black);
    for (std::size_t x = 0; x < values.size() && x < 256; ++x) {
        if (skipGaps && values[x] == 0) continue;
        const int64_t y = values[x] - m;
        if (y >= 0 && y < img.height())
            img.setPixel(static_cast<int>(x), static_cast<int>(y), kGreen);
    }
}
}  // namespace

void TformParameters::FillFunctions() {
    // Cleared first so that refilling does not list a name twice.
    listFunctions->clear();
    for (const std::string& n : store_.functionNames())
        listFunctions->addItem(QString::fromStdString(n));
}

void TformParameters::TabSheet3Show() {
    if (listFunctions->isVisible()) listFunctions->setFocus();
    if (listFunctions->count() == 0) return;
    // Selects the first function and fills grid and plot by the explicit call; an empty list
    // leaves both unchanged.
    listFunctions->setCurrentRow(0);
    listFunctionsClick();
}

void TformParameters::listFunctionsClick() {
    if (!listFunctions->currentItem()) return;
    gridColumn_ = listFunctions->currentItem()->text().trimmed();
    const std::vector<std::string> hex = store_.hexColumn();
    const std::vector<std::string> cells = store_.functionCells(gridColumn_.toStdString());
    // Set while the grid is filled so that gridEdited ignores the changes setItem makes.
    fillingGrid_ = true;
    // Rows follow the hex column; rows beyond the function's cells show empty text.
    grdHEX->setRowCount(static_cast<int>(hex.size()));
    for (int r = 0; r < static_cast<int>(hex.size()); ++r) {
        auto* h = new QTableWidgetItem(QString::fromStdString(hex[static_cast<std::size_t>(r)]));
        h->setFlags(h->flags() & ~Qt::ItemIsEditable);
        grdHEX->setItem(r, 0, h);
        const std::string c =
            static_cast<std::size_t>(r) < cells.size() ? cells[static_cast<std::size_t>(r)] : "";
        grdHEX->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(c)));
    }
    fillingGrid_ = false;
    if (chInterpol->isChecked())
        DrawInterpol();
    else
        DrawOscillogram();
}

void TformParameters::DrawInterpol() {
    // List rows count from 0 and tables from 1; with no selection k is 0 and nothing is drawn.
    const int k = listFunctions->currentRow() + 1;
    if (k < 1 || k > kFunctionCount) return;
    const auto& table = dm_.functionTables().FunctionTable[static_cast<std::size_t>(k)];
    // Plots the tables dm_ already holds, not the grid's cells, and draws zero entries as points.
    plot(imageFN_, std::vector<int32_t>(table.begin(), table.end()), false);
    imageFNLabel->setPixmap(QPixmap::fromImage(imageFN_));
}

void TformParameters::DrawOscillogram() {
    std::vector<int32_t> values = store_.functionColumn(gridColumn_.toStdString());
    values.resize(kFunctionRows, 0);  // rows the table lacks count as 0
    plot(imageFN_, values, true);
    imageFNLabel->setPixmap(QPixmap::fromImage(imageFN_));
}

void TformParameters::gridEdited(int row, int column) {
    // Ignores the grid's own fills, the read-only label column, and edits while no function is
    // shown.
    if (fillingGrid_ || column != 1 || gridColumn_.isEmpty()) return;
    const QString text = grdHEX->item(row, column)->text().trimmed();
    bool ok = text.isEmpty();
    const qlonglong n = text.toLongLong(&ok);
    DbValue v;
    // An emptied cell keeps v at its default DbValue and is written as such.
    if (!text.isEmpty()) {
        // Accepts only whole numbers in the 32-bit range; 3000000000 or 1.5 are refused.
        if (!ok || n < INT32_MIN || n > INT32_MAX) {
            refuseEntry(text);
            // Restores the stored text with fillingGrid_ set so setText does not re-enter this
            // method; nothing is written.
            fillingGrid_ = true;
            const auto cells = store_.functionCells(gridColumn_.toStdString());
            grdHEX->item(row, column)
                ->setText(static_cast<std::size_t>(row) < cells.size()
                              ? QString::fromStdString(cells[static_cast<std::size_t>(row)])
                              : "");
            fillingGrid_ = false;
            return;
        }
        v = static_cast<int64_t>(n);
    }
    guarded([&] { store_.setFunctionCell(row, gridColumn_.toStdString(), v); });
}

}  // namespace darvex
