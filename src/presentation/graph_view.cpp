/*
 * Shows the graph's retained image as a widget of the image's fixed size. It repaints when the
 * graph emits changed and takes the new size on resized. The two zoom actions are added to this
 * widget and are enabled only between its show and hide events.
 */
#include "presentation/graph_view.h"

#include <QAction>
#include <QPaintEvent>
#include <QPainter>

#include "presentation/oscillograf.h"

namespace darvex {

GraphView::GraphView(TformGR& graph, QWidget* parent) : QWidget(parent), graph_(graph) {
    setObjectName("GR");
    setFixedSize(graph.GR().size());
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window-wide context lets PgUp and PgDn reach the actions while another widget of the
    // window has focus. They start disabled until the view is shown.
    for (QAction* a : {graph.aZoomIn, graph.aZoomOut}) {
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(false);
        addAction(a);
    }
    connect(&graph, &TformGR::changed, this, qOverload<>(&QWidget::update));
    connect(&graph, &TformGR::resized, this, [this](QSize s) { setFixedSize(s); });
}

void GraphView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect r = e->rect();
    // Only the damaged rectangle is copied from the image. The image covers the whole widget,
    // which the opaque-paint attribute relies on.
    p.drawImage(r, graph_.GR(), r);
}

// The zoom keys belong to the graph page only while it is on screen.
void GraphView::showEvent(QShowEvent* e) {
    graph_.aZoomIn->setEnabled(true);
    graph_.aZoomOut->setEnabled(true);
    QWidget::showEvent(e);
}

void GraphView::hideEvent(QHideEvent* e) {
    graph_.aZoomIn->setEnabled(false);
    graph_.aZoomOut->setEnabled(false);
    QWidget::hideEvent(e);
}

}  // namespace darvex
