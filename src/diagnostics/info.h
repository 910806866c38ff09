#pragma once
// TfTestProgress, the actuator test's progress window: the test's name and a bar that sweeps
// once every five seconds while the unit carries the test out. Stop ends the waiting; the
// close box only stops the bar.

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

namespace Ui {
class TfTestProgress;
}

namespace darvex {

class TfTestProgress : public QDialog {
public:
    explicit TfTestProgress(QWidget* parent);
    ~TfTestProgress() override;

    // FormShow with the test's name.
    void showTest(const QString& name);
    std::function<void()> onStop;  // bEndTest: the engine returns to its saved state

    Ui::TfTestProgress& form() { return *ui; }
    QTimer TimerTest;

protected:
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void TimerTestTimer();
    std::unique_ptr<Ui::TfTestProgress> ui;
};

}  // namespace darvex
