// Every writer of the program over an existing file, run in a child whose files cannot grow
// past a size (RLIMIT_FSIZE): the system's write calls fail part way, as on a disk that fills
// up during the save. Each writer reports the failure, the old file keeps every byte, and
// nothing is left beside it. The limits: nothing at all, half the new file, all but its last
// byte (which a buffered writer sends only when it finishes).
#include "FilesTestUtil.h"

#include "base/ModOPC.h"
#include "imaging/ModPNG.h"
#include "imaging/kits/PicSave/PicSaveCore.h"
#include "imaging/cDIBSection.h"
#include "imaging/cDib.h"
#include "imaging/cPal8bpp.h"
#include "imaging/mGIFSave.h"
#include "imaging/modTGA.h"
#include "imaging/modWBmp.h"
#include "platform/forms/LoadPicture.h"
#include "platform/registry/Registry.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/TempHome.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/WriteFaults.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

using namespace files_test;
using testing_support::LimitedEnd;

namespace {

uint32_t pattern(int x, int y) { return RGB((x * 37) & 255, (y * 53) & 255, (x * y) & 255); }

class FailedWrites : public WithKits {
protected:
    // One writer: `prepare` puts the old file in place and gives its path; `write` writes the
    // new content (in the child) and gives whether it reported success.
    struct Writer {
        const char* name;
        std::function<QString()> prepare;
        std::function<bool()> write;
    };

    void check(const Writer& w)
    {
        SCOPED_TRACE(w.name);
        const QString target = w.prepare();
        ASSERT_FALSE(target.isEmpty());
        const QString folder = QFileInfo(target).absolutePath();
        const QByteArray old = readBytes(target);
        ASSERT_FALSE(old.isEmpty());
        const QStringList around = testing_support::entries(folder);

        // Without a limit the writer replaces the file: this is the size the limits cut into.
        ASSERT_EQ(testing_support::writeUnderSizeLimit(RLIM_INFINITY, w.write), LimitedEnd::ReportedSuccess);
        const QByteArray written = readBytes(target);
        ASSERT_NE(written, old);
        const qint64 size = written.size();
        ASSERT_GT(size, 2);
        ASSERT_TRUE(writeBytes(target, old));

        for (const rlim_t limit : {rlim_t(0), rlim_t(size / 2), rlim_t(size - 1)}) {
            const LimitedEnd end = testing_support::writeUnderSizeLimit(limit, w.write);
            EXPECT_EQ(end, LimitedEnd::ReportedFailure)
                << "limit " << limit << " of " << size << ": " << testing_support::describe(end);
            EXPECT_EQ(readBytes(target), old) << "limit " << limit << " of " << size;
            EXPECT_EQ(testing_support::entries(folder), around) << "limit " << limit;
        }
    }

    QString file(const char* name, const QByteArray& old) const
    {
        const QString p = tmp.filePath(QString::fromUtf8(name));
        return writeBytes(p, old) ? p : QString();
    }

    QTemporaryDir tmp;
    testing_support::FakeMsgBox boxes; // the writers' error boxes are answered, never shown
    forms::PictureBox box;
};

TEST_F(FailedWrites, TheSettingsFile)
{
    testing_support::TempHome home;
    check({"settings.opf through WriteOpt",
           [&] {
               home.write(QStringLiteral("settings.opf"), "width\x95" "7605\r\nrecent 1\x95/p/a.png\r\n\r\n");
               return home.file(QStringLiteral("settings.opf"));
           },
           [] {
               ModOPC::WriteOpt(QStringLiteral("Recent 2"), QString(3000, u'x'));
               return true; // a failure raises the file error
           }});
}

TEST_F(FailedWrites, TheRegistryStore)
{
    testing_support::TempRegistry reg;
    check({"the registry store",
           [&] {
               registry::Value v{registry::REG_SZ, QByteArray("old")};
               if (registry::setValue(registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Grabbo!"), QStringLiteral("a"), v) !=
                   registry::ERROR_SUCCESS)
                   return QString();
               return reg.path();
           },
           [] {
               registry::Value v{registry::REG_SZ, QByteArray(5000, 'v')};
               return registry::setValue(registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Grabbo!"),
                                         QStringLiteral("b"), v) == registry::ERROR_SUCCESS;
           }});
}

TEST_F(FailedWrites, ThePictureWriters)
{
    const int w = 64, h = 48;
    paint(box, w, h, pattern);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = pattern(x, y);
            img.setPixel(x, y, qRgb(c & 255, (c >> 8) & 255, (c >> 16) & 255));
        }
    cDIBSection section;
    ASSERT_TRUE(section.Create(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(section.hdc(), x, y, pattern(x, y));
    cDib dib8;
    ASSERT_TRUE(dib8.Create(w, h, 8));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dib8.lpBits()[y * dib8.BytesPerScanline() + x] = uint8_t((x * 7 + y * 13) & 15);
    cPal8bpp pal;
    pal.CreateEGA();
    const QString source = tmp.filePath(QStringLiteral("source.bmp"));
    ASSERT_TRUE(img.save(source, "BMP"));
    const gdi::PicturePtr picture = forms::LoadPicture(source);
    ASSERT_TRUE(picture);

    const QByteArray old = "the old picture, kept whole";
    const Writer writers[] = {
        {"BMP (the DIB section)", [&] { return file("a.bmp", old); },
         [&] { return section.SavePicture(tmp.filePath(QStringLiteral("a.bmp"))); }},
        {"BMP (a picture object)", [&] { return file("b.bmp", old); },
         [&] {
             forms::SavePicture(picture, tmp.filePath(QStringLiteral("b.bmp")));
             return true; // a failure raises the file error
         }},
        {"TGA, full colour", [&] { return file("c.tga", old); },
         [&] { return modTGA::SaveTGA(tmp.filePath(QStringLiteral("c.tga")), box, 0); }},
        {"TGA, 256 greys", [&] { return file("d.tga", old); },
         [&] { return modTGA::SaveTGA(tmp.filePath(QStringLiteral("d.tga")), box, 1); }},
        {"GIF", [&] { return file("e.gif", old); },
         [&] { return mGIFSave::SaveGIF(tmp.filePath(QStringLiteral("e.gif")), dib8, pal, -1, false, QStringLiteral("comment")); }},
        {"WBMP", [&] { return file("f.wbmp", old); },
         [&] { return modWBmp::SaveWBMP(tmp.filePath(QStringLiteral("f.wbmp")), box); }},
        {"PNG through the kit", [&] { return file("g.png", old); },
         [&] { return ModPNG::SavePNG(img, tmp.filePath(QStringLiteral("g.png")), 24, 0); }},
        {"JPEG through the kit", [&] { return file("h.jpg", old); },
         [&] { return PicSave::ConvertToJpeg(box.hDC(), tmp.filePath(QStringLiteral("h.jpg")), 90, w, h) == picsave::kOk; }},
        {"EMF through the kit", [&] { return file("i.emf", old); },
         [&] { return PicSave::ConvertToMetaFile(box.hDC(), tmp.filePath(QStringLiteral("i.emf")), w, h) == picsave::kOk; }},
    };
    for (const Writer& writer : writers) check(writer);
}

} // namespace
