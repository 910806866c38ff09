#pragma once
// What each wake-up stage is called, for the front ends that tell the user how far Start has
// come (the window's log box, darvex-cli's notes).

#include "messages/messages.h"
#include "session/events.h"

namespace darvex {

const Msg& StageMessage(WakeStage stage);

}  // namespace darvex
