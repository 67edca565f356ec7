#pragma once
// Small helpers of the tests that run the real main window: a BMP file's bytes of one colour,
// a file written into the test's folder, and the end of every document window without its
// question.
#include "app/Main.h"
#include "document/frmRis.h"
#include "tests/support/AppGlobals.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

inline QByteArray bmpBytes(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return b;
}

// Writes a file into a folder of the test and gives its path.
inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    return path;
}

// Unloads every document of the main window as if nothing were unsaved, and lets the windows go.
inline void unloadDocuments(Main& m)
{
    for (auto& d : m.docs())
        if (d) {
            d->bIsEdit = false;
            d->Unload();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace testing_support
