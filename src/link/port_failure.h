#pragma once
// A failed port operation as one value: what kind of failure it was, the text for the user
// and the system's errno behind it. The number the user sees ("Error<code>: <message>") is
// QSerialPort's enumerator of the kind, as the serial port has always shown it; its values
// differ between Qt 5 and Qt 6, so it is derived from the kind, never stored.

#include <string>

namespace darvex {

struct PortFailure {
    // QSerialPort's error kinds that both Qt 5 and Qt 6 raise.
    enum class Kind {
        DeviceNotFound,
        Permission,
        Open,
        Write,
        Read,
        Resource,  // the device vanished
        Unsupported,
        Unknown,
        Timeout,
        NotOpen,
    };
    Kind kind = Kind::Unknown;
    std::string message;
    int sysErrno = 0;  // 0 when the system gave none
    // The port has no such control line (RTS on a pseudo-terminal or some Bluetooth links, which
    // answer "not supported"): the line can work without it.
    bool noSuchLine = false;

    // QSerialPort's number for the kind under the Qt in use.
    int code() const;
    // The kind of a QSerialPort error number; Unknown for any other (Qt 5's parity, framing
    // and break-condition errors, which it no longer raises).
    static Kind kindOfQt(int qtError);
    // The adapter is gone or the line is dead: a read, write or resource error.
    bool lineLost() const {
        return kind == Kind::Read || kind == Kind::Write || kind == Kind::Resource;
    }
};

}  // namespace darvex
