#pragma once
// TformInfo, the information window: a small non-modal window with one message that stays
// beside the main window until the user closes it. It keeps the caption and text colour its
// last user set. When the session that failed left a diagnosis, "Details…" opens it.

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
    // "Details…" is offered while a diagnosis is there to show.
    void offerDetails(bool offered);
    bool detailsOffered() const;
    void clickDetails();  // as the button does

    std::function<void()> onDetails;

    std::function<void(QWidget*)> onShow;  // the translation pass

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TformInfo> ui;
};

}  // namespace darvex
