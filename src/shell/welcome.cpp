/*
 * Builds the welcome panel: a bold title, a wrapped description and two buttons whose clicks call
 * the optional onConnect and onTryVirtual callbacks. The texts come from two-language messages and
 * are set only by setLanguage. The constructor calls setLanguage with "en", so the panel never
 * shows empty labels. Calling it again later relabels the same widgets in place.
 */
#include "shell/welcome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "messages/messages.h"

namespace darvex {

namespace {
// Each message pairs an English text with a Russian one, and setLanguage picks between them
// through StringTranslate.
constexpr Msg kTitle{"Diagnostics of Mitsubishi control units over the K-line",
                     "Диагностика блоков управления Mitsubishi по линии K-line"};
constexpr Msg kText{
    "Darvex wakes the unit, reads its identifier, reads and clears its trouble codes, shows "
    "its live data as numbers and graphs, runs actuator tests and prints reports.\n\n"
    "Plug the K-line adapter into the car's diagnostic socket, switch the ignition on, choose "
    "the adapter's port, then the unit, and press Start. No car at hand? The virtual ECU is a "
    "simulated engine unit with trouble codes, live data and tests.",
    "Darvex будит блок управления, читает его идентификатор, читает и стирает коды "
    "неисправностей, показывает текущие параметры числами и графиками, выполняет тесты "
    "исполнительных механизмов и печатает отчёты.\n\n"
    "Подключите адаптер K-line к диагностическому разъёму автомобиля, включите зажигание, "
    "выберите порт адаптера, затем блок, и нажмите «Старт». Автомобиля нет под рукой? "
    "Виртуальный ЭБУ — это имитация блока управления двигателем с кодами неисправностей, "
    "текущими параметрами и тестами."};
constexpr Msg kConnect{"Connect an adapter", "Подключить адаптер"};
constexpr Msg kTry{"Try the virtual ECU", "Попробовать виртуальный ЭБУ"};
}  // namespace

Welcome::Welcome(QWidget* parent)
    : QWidget(parent),
      title_(new QLabel(this)),
      text_(new QLabel(this)),
      connect_(new QPushButton(this)),
      try_(new QPushButton(this)) {
    setObjectName("Welcome");
    title_->setObjectName("WelcomeTitle");
    QFont big = title_->font();
    // The title is 1.4 times the label's default size, so a 9 pt font becomes 12.6 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title_->setFont(big);
    title_->setWordWrap(true);
    text_->setObjectName("WelcomeText");
    text_->setWordWrap(true);
    // The paragraph stops at 620 px, so on a wide window it wraps at that width instead of
    // spanning the whole window.
    text_->setMaximumWidth(620);
    connect_->setObjectName("WelcomeConnect");
    try_->setObjectName("WelcomeTryVirtual");
    connect_->setDefault(true);
    // The callback is looked up at click time, so it may be set after construction; while it is
    // empty, a click does nothing.
    QObject::connect(connect_, &QPushButton::clicked, this, [this] {
        if (onConnect) onConnect();
    });
    QObject::connect(try_, &QPushButton::clicked, this, [this] {
        if (onTryVirtual) onTryVirtual();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(connect_);
    buttons->addWidget(try_);
    // The stretches keep the buttons at the left, the column at the top and the whole column at
    // the left edge of a wider panel.
    buttons->addStretch();
    auto* column = new QVBoxLayout;
    column->addWidget(title_);
    column->addSpacing(12);
    column->addWidget(text_);
    column->addSpacing(18);
    column->addLayout(buttons);
    column->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 16);
    layout->addLayout(column);
    layout->addStretch();
    setLanguage("en");
}

void Welcome::setLanguage(const std::string& language) {
    // The lambda captures language by reference, which is sound because it is used only inside
    // this call.
    auto tr = [&](const Msg& m) { return QString::fromStdString(StringTranslate(language, m)); };
    title_->setText(tr(kTitle));
    text_->setText(tr(kText));
    connect_->setText(tr(kConnect));
    try_->setText(tr(kTry));
}

}  // namespace darvex
