#pragma once
// TformDiagnosis, the diagnosis of a session that failed to start or lost the unit: the stage
// that did not work, what the session saw on the line, and what to check, most likely first.
// "Try again" starts again with the same port and family; Close and Esc close it.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "session/events.h"

namespace Ui {
class TformDiagnosis;
}

namespace darvex {

class TformDiagnosis : public QDialog {
public:
    explicit TformDiagnosis(QWidget* parent);
    ~TformDiagnosis() override;

    // Fills the window with `d` in `language` ("en", "ru").
    void setDiagnosis(const ev::Diagnosis& d, const std::string& language);

    Ui::TformDiagnosis& form() { return *ui; }
    std::function<void()> onTryAgain;
    std::function<void(QWidget*)> onShow;  // the translation pass

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TformDiagnosis> ui;
};

}  // namespace darvex
