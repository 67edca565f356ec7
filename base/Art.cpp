#include "base/Art.h"

#include "platform/runtime/AppPath.h"

namespace Art {

QString ArtPath(const QString& name)
{
    return vb::programPath(QStringLiteral("art/") + name + QStringLiteral(".png"));
}

QImage LoadArt(const QString& name)
{
    return QImage(ArtPath(name), "PNG");
}

QPoint ArtHotspot(const QImage& pointer)
{
    bool okX = false, okY = false;
    const int x = pointer.text(QStringLiteral("HotspotX")).toInt(&okX);
    const int y = pointer.text(QStringLiteral("HotspotY")).toInt(&okY);
    if (okX && okY && x >= 0 && y >= 0 && x < pointer.width() && y < pointer.height()) return {x, y};
    return {pointer.width() / 2, pointer.height() / 2};
}

} // namespace Art
