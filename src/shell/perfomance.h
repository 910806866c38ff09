#pragma once
// TfHistory, the version history window. Its menu item stays hidden, so nothing opens it yet;
// it is created with the others so that the history can be added without new plumbing.

#include <QDialog>
#include <memory>

namespace Ui {
class TfHistory;
}

namespace darvex {

class TfHistory : public QDialog {
public:
    explicit TfHistory(QWidget* parent);
    ~TfHistory() override;

private:
    std::unique_ptr<Ui::TfHistory> ui;
};

}  // namespace darvex
