#pragma once
// modPSD: the merged image of a PSD file into a picture box, and the text of its layers,
// through the PSD library libtlpsdload.so (PsdLayers).
#include <QString>

#include <cstdint>

namespace forms {
class PictureBox;
}

namespace modPSD {

// True when the file was opened (a merged image drawn or not); False with "Код ошибки: " and
// the library's code in infoText when it could not be. A missing library raises.
bool LoadPSD(const QString& path, forms::PictureBox& picBox, QString& infoText, int16_t pixelFlag);

} // namespace modPSD
