/*
 * Maps each wake-up stage to its text in two languages, English then Russian; the texts are
 * function-local statics built on first use, so the returned references stay valid for the rest of
 * the program.
 */
#include "session/stage_texts.h"

namespace darvex {

const Msg& StageMessage(WakeStage stage) {
    static const Msg kRts{"starting: RTS raised", "начало: линия RTS поднята"};
    static const Msg kPattern{"wake-up: sending the 5 bit/s address byte",
                              "пробуждение: передаётся байт адреса на 5 бит/с"};
    static const Msg kAnswer{"wake-up: waiting for the unit's answer",
                             "пробуждение: ожидается ответ блока"};
    static const Msg kIdentifier{"answer received: reading the identifier",
                                 "ответ получен: читается идентификатор"};
    static const Msg kSciReopen{"SCI: reopening the port at the slow rate",
                                "SCI: порт открывается заново на низкой скорости"};
    static const Msg kSciAttempts{"SCI: asking for the identifier", "SCI: запрос идентификатора"};
    switch (stage) {
        case WakeStage::RtsWait:
            return kRts;
        case WakeStage::Pattern:
            return kPattern;
        case WakeStage::AnswerAwaited:
            return kAnswer;
        case WakeStage::IdentifierRequested:
            return kIdentifier;
        case WakeStage::SciReopen:
            return kSciReopen;
        case WakeStage::SciAttempts:
            return kSciAttempts;
    }
    // Reached only for a value outside the named stages; such a value shows the RTS stage's text.
    return kRts;
}

}  // namespace darvex
