#pragma once
// The FTDI library of this system: libftdi1 where libusb runs; elsewhere, for now, one that
// finds no adapter (docs/windows.md).

#include <memory>

#include "link/ftdi_library.h"

namespace darvex {

std::unique_ptr<FtdiLibrary> SystemFtdiLibrary();

}  // namespace darvex
