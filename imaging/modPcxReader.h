#pragma once
// modPcxReader: PCX files (8-bit with a 256-colour palette, 24-bit in three planes) into a
// picture object that owns a screen-compatible bitmap (and, for 8 bits, a logical palette).
// The file format is codec/PcxCodec; failures are reported in message boxes.
#include "platform/gdi/Picture.h"

#include <QString>

namespace modPcxReader {

// Nothing (nullptr) on failure, after the message box of the failure (none for a number of
// planes other than 1 and 3). `quiet` shows no box at all.
gdi::PicturePtr LoadPCX(const QString& path, bool quiet = false);

} // namespace modPcxReader
