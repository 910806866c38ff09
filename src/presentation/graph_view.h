#pragma once
// The widget that shows the graph's image inside the page's scroll box. While it is shown,
// PgUp and PgDn zoom the graph (they do not scroll).

#include <QWidget>

namespace darvex {

class TformGR;

class GraphView : public QWidget {
    Q_OBJECT
public:
    explicit GraphView(TformGR& graph, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    TformGR& graph_;
};

}  // namespace darvex
