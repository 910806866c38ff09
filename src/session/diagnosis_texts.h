#pragma once
// What a diagnosis says to a person (the window's diagnosis, darvex-cli's stderr) and the names
// its machine-readable form uses (darvex-cli's --json).

#include <string>
#include <vector>

#include "messages/messages.h"
#include "session/diagnosis.h"

namespace darvex {

const Msg& DiagnosisStageMessage(DiagnosisStage stage);
// "port", "echo", "wakeup_answer", "identifier", "data".
const char* StageKey(DiagnosisStage stage);
// "port", "adapter", "ignition", "family", "enable_pin", "pin7", "other_tester", "sci_rate".
const char* CheckKey(CheckId id);
// The fact seen, then what to check: "no echo of our own bytes: the adapter is not on the
// line; check that it is in the diagnostic socket and powered".
std::string CheckLine(const DiagnosisCheck& check, const std::string& language);
// What was seen, a line each.
std::vector<std::string> SeenLines(const DiagnosisSeen& seen, const std::string& language);

}  // namespace darvex
