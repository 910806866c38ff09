// Not compiled: the input of the layer check's own test (tests/CMakeLists.txt), as a file of
// src/diagnostics would be that reached above its layer.
#pragma once

#include "diagnostics/bit_params.h"
#include "link/SerialNGBasic.h"
#include "protocol/records.h"
#include "session/session.h"
