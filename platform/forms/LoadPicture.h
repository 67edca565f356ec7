#pragma once
// The forms runtime's picture files: LoadPicture reads BMP, DIB, JPEG, GIF, ICO and CUR into
// picture objects; SavePicture writes a picture object as a 24-bit BMP file.
#include "platform/gdi/Picture.h"

#include <QSize>
#include <QString>

namespace forms {

// A bitmap picture for BMP, DIB, JPEG and GIF files (the format is told by the file's bytes,
// not its name; transparent pixels are shown over white), an icon picture for ICO files and a
// cursor picture, with the hot spot of its own header, for CUR files.
// An empty name gives an empty picture (nullptr). A missing file raises 53, a folder or an
// unreadable file 75, a file larger than 1 GB, a picture of more than 2^27 pixels (134
// million) or one no reader takes 481 (invalid picture).
gdi::PicturePtr LoadPicture(const QString& file);

// The same with a size hint: a decoder that can decode at a reduced size (JPEG) gives the
// picture fitted into `fit` with its proportions, rounded up (never enlarged); others decode
// whole. `fullSize` receives the size the file holds.
gdi::PicturePtr LoadPicture(const QString& file, QSize fit, QSize* fullSize);

// Writes a picture (bitmap or icon) as a 24-bit bottom-up BMP file, whole or not at all (a
// failed write leaves the old file). No picture raises 91; a file that cannot be written 75.
void SavePicture(const gdi::PicturePtr& picture, const QString& file);

} // namespace forms
