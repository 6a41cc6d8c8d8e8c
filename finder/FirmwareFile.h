#pragma once

#include <QtGlobal>

class QIODevice;
class QString;

// A firmware file is an OpenPGP message, which the sensor stores as
// "update.tar.gpg": packets whose headers give their lengths, in binary or in
// ASCII armour. Its framing shows a file cut short, or one of another kind,
// before any of it goes to a sensor; what the packets hold is for the sensor
// to check. Shared by the finder and the sensor emulator.
namespace FirmwareFile {

enum class Form {
    Complete,    // every packet whole, the last ending at the file's end, with data
    Empty,
    CutShort,    // ends inside a packet, or before the data its first packets lead to
    NotFirmware, // does not read as an OpenPGP message
    Unreadable,  // cannot be opened or read
};

// Reads the packet headers from the device's start and seeks over the bodies,
// so a file is never held whole. The device must be open and seekable.
Form check(QIODevice& device);
Form checkFile(const QString& path);

} // namespace FirmwareFile
