#pragma once
// TFormAbout, the about box: the logo, the product name, what it is for and the version.

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TFormAbout;
}

namespace darvex {

class TFormAbout : public QDialog {
public:
    // `logoFile`: a picture of the logo; `version`: the build's version.
    TFormAbout(QWidget* parent, const QString& logoFile, const QString& version);
    ~TFormAbout() override;

    std::function<void(QWidget*)> onShow;  // the translation pass

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TFormAbout> ui;
};

}  // namespace darvex
