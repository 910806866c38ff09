// The number a port failure shows ("Error<code>: ...") is QSerialPort's enumerator of its kind,
// which Qt 6 renumbered (it dropped three deprecated errors): both columns are pinned, and the
// build checks the one of the Qt it uses.

#include "link/port_failure.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace darvex {
namespace {

using Kind = PortFailure::Kind;

TEST(PortFailure, ShowsQtsNumberOfItsKind) {
    struct Row {
        Kind kind;
        int qt5;
        int qt6;
    };
    const Row rows[] = {
        {Kind::DeviceNotFound, 1, 1}, {Kind::Permission, 2, 2}, {Kind::Open, 3, 3},
        {Kind::Write, 7, 4},          {Kind::Read, 8, 5},       {Kind::Resource, 9, 6},
        {Kind::Unsupported, 10, 7},   {Kind::Unknown, 11, 8},   {Kind::Timeout, 12, 9},
        {Kind::NotOpen, 13, 10},
    };
    for (const Row& r : rows) {
        const int expected = QT_VERSION_MAJOR == 5 ? r.qt5 : r.qt6;
        EXPECT_EQ((PortFailure{r.kind, "", 0}.code()), expected) << int(r.kind);
        EXPECT_EQ(PortFailure::kindOfQt(expected), r.kind) << expected;
    }
    // No error and numbers Qt does not use (Qt 5's parity error is 4) are no kind of their own.
    EXPECT_EQ(PortFailure::kindOfQt(0), Kind::Unknown);
    EXPECT_EQ(PortFailure::kindOfQt(99), Kind::Unknown);
    if (QT_VERSION_MAJOR == 5) {
        EXPECT_EQ(PortFailure::kindOfQt(4), Kind::Unknown);
    }
}

}  // namespace
}  // namespace darvex
