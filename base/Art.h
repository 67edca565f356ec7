#pragma once
// The pictures of the program folder's art/ folder (resources/art.md lists them): toolbar
// buttons, the menu strip, tool buttons and pointers, the swap picture, the palette and the
// background texture.
#include <QImage>
#include <QPoint>
#include <QString>

namespace Art {

// The file of a picture by its name: ArtPath("Small") is <program folder>/art/Small.png.
QString ArtPath(const QString& name);

// The picture, or a null image when the file is missing or unreadable.
QImage LoadArt(const QString& name);

// The hot spot a pointer picture carries (its texts "HotspotX" and "HotspotY"); the centre of
// the picture when it carries none.
QPoint ArtHotspot(const QImage& pointer);

} // namespace Art
