#pragma once
// TformInfo, the information window: a small non-modal window with one message that stays
// beside the main window until the user closes it. It keeps the caption and text colour its
// last user set.

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TformInfo;
}

namespace darvex {

class TformInfo : public QDialog {
public:
    explicit TformInfo(QWidget* parent);
    ~TformInfo() override;

    // Sets the message and shows the window (not modal).
    void showMessage(const QString& text);
    void setMessageColour(const QColor& colour);
    QString message() const;
    QColor messageColour() const;

    std::function<void(QWidget*)> onShow;  // the translation pass

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TformInfo> ui;
};

}  // namespace darvex
