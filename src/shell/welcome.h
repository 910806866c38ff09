#pragma once
// What the window shows where the pages would be while no port is open: what the program does
// and the two ways to begin, an adapter or the virtual ECU.

#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace darvex {

class Welcome : public QWidget {
public:
    explicit Welcome(QWidget* parent = nullptr);
    // "en" or "ru".
    void setLanguage(const std::string& language);

    std::function<void()> onConnect;     // "Connect an adapter"
    std::function<void()> onTryVirtual;  // "Try the virtual ECU"
    QPushButton* connectButton() const { return connect_; }
    QPushButton* tryButton() const { return try_; }

private:
    QLabel* title_;
    QLabel* text_;
    QPushButton* connect_;
    QPushButton* try_;
};

}  // namespace darvex
