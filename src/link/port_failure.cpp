/*
 * Translates between PortFailure kinds and QSerialPort's error enumerators through one table, read
 * in both directions. A kind's number is looked up at run time from the Qt in use, not stored.
 */
#include "link/port_failure.h"

#include <QSerialPort>
#include <array>
#include <utility>

namespace darvex {

namespace {
using K = PortFailure::Kind;
// One row for each of the ten kinds; each Qt error appears once.
constexpr std::array<std::pair<K, QSerialPort::SerialPortError>, 10> kQtErrors{{
    {K::DeviceNotFound, QSerialPort::DeviceNotFoundError},
    {K::Permission, QSerialPort::PermissionError},
    {K::Open, QSerialPort::OpenError},
    {K::Write, QSerialPort::WriteError},
    {K::Read, QSerialPort::ReadError},
    {K::Resource, QSerialPort::ResourceError},
    {K::Unsupported, QSerialPort::UnsupportedOperationError},
    {K::Unknown, QSerialPort::UnknownError},
    {K::Timeout, QSerialPort::TimeoutError},
    {K::NotOpen, QSerialPort::NotOpenError},
}};
}  // namespace

int PortFailure::code() const {
    // Linear scan; a kind without a row would give UnknownError's number.
    for (const auto& [k, qt] : kQtErrors)
        if (k == kind) return int(qt);
    return int(QSerialPort::UnknownError);
}

PortFailure::Kind PortFailure::kindOfQt(int qtError) {
    // Returns the first row's kind with this number; any number absent from the table gives
    // Unknown.
    for (const auto& [k, qt] : kQtErrors)
        if (int(qt) == qtError) return k;
    return K::Unknown;
}

}  // namespace darvex
