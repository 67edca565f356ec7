// The wallpaper command (Shift+F12) on the offscreen platform: the active picture, or only its
// floating selection, as a 24-bit BMP under XDG_DATA_HOME; each desktop's tool with its
// argument list, or the root setter; the box when the file cannot be written or the desktop
// does not take it, with an older file left whole.
#include "app/Main.h"

#include "document/frmRis.h"
#include "platform/desktop/Wallpaper.h"
#include "platform/forms/Screen.h"
#include "platform/forms/MsgBox.h"
#include "tests/support/FakeLauncher.h"
#include "tests/support/Files.h"
#include "tests/support/LoadedMain.h"
#include "tests/support/Tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using testing_support::FakeLauncher;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

// The boxes are compared as whole strings. When the file cannot be written, the prompt is kNotSet,
// a CR LF, kLeadIn and the reason; when the desktop refuses the finished file, it is kNotSet
// alone.
const QString kNotSet = QStringLiteral("Не удалось сделать рисунок обоями рабочего стола!");
const QString kLeadIn = QStringLiteral("Описание ошибки: ");
const QString kTitle = QStringLiteral("Ошибка!");

// 15 different colours, 5 x 3.
QImage fixture(int w = 5, int h = 3, int seed = 0)
{
    // Red follows x, green follows y and blue falls by 13 a pixel, so a flipped, shifted or
    // channel-swapped copy compares unequal. Blue stays in range at 5 x 3: the last pixel has 200
    // - 13 * 14 = 18. Both sizes used here, 5 and 3 wide, also need padded BMP rows: 15 bytes grow
    // to 16, and 9 to 12.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(40 * x + seed, 80 * y + 10, 200 - 13 * (x + w * y)));
    return img;
}

// ImageMagick's word on a file: "<format> <width>x<height>", and its pixels.
QString identify(const QString& file)
{
    const QString tool = testing_support::imageMagick(QStringLiteral("identify"));
    // Without a tool the result is an empty string, which matches none of the expected "BMP3 ..."
    // texts.
    if (tool.isEmpty()) return {};
    const testing_support::ToolRun r = testing_support::runTool(tool, {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), file});
    return QString::fromUtf8(r.out).trimmed();
}
QImage magickPixels(const QString& file, int w, int h)
{
    const QString tool = testing_support::imageMagick();
    if (tool.isEmpty()) return {};
    const QByteArray rgb =
        testing_support::runTool(tool, {file, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")}).out;
    // The loop below indexes three bytes per pixel, so the length must match exactly: 5 x 3 needs
    // 45 bytes. Failed runs and files of another size end here as a null image, which equals no
    // fixture.
    if (rgb.size() != qsizetype(w) * h * 3) return {};
    QImage img(w, h, QImage::Format_RGB32);
    // With w = 5, pixel 7 lands at x = 2, y = 1 and takes bytes 21 to 23.
    for (int i = 0; i < w * h; ++i)
        img.setPixel(i % w, i / w, qRgb(uchar(rgb[3 * i]), uchar(rgb[3 * i + 1]), uchar(rgb[3 * i + 2])));
    return img;
}

// Changes an environment variable for the life of the object and puts the earlier state back at
// the end. Only the pointer to the name is kept, so the name must outlive the object; the string
// literals used below do.
class EnvVar {
public:
    // qgetenv gives an empty array both for an unset variable and for an empty one, so had_
    // records which of the two it was.
    explicit EnvVar(const char* name) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {}
    ~EnvVar()
    {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }
    void set(const char* value)
    {
        // Null removes the variable while "" sets it to an empty value; the desktop table below
        // uses both.
        if (value) qputenv(name_, value);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

class WallpaperCommand : public testing_support::LoadedMain {
protected:
    void SetUp() override
    {
        LoadedMain::SetUp();
        ASSERT_TRUE(data.isValid());
        dataHome.set(QFile::encodeName(data.path()).constData());
        // The session running the tests may name its own desktop. Unset, the command takes the
        // root setter unless a test names one.
        desktopName.set(nullptr);
        // The setter stands in for the X root: it records the path and answers with rootResult. It
        // captures this, so TearDown must take it out again before the fixture is destroyed.
        desktop::setRootSetter([this](const QString& path) {
            rootCalls.push_back(path);
            return rootResult;
        });
        // The path the command is expected to choose under XDG_DATA_HOME; nothing is created here.
        file = data.path() + QStringLiteral("/Grabbo/WEB/Wallpaper/Grabbo!_Welpaper.bmp");
    }
    void TearDown() override
    {
        desktop::setRootSetter({});
        LoadedMain::TearDown();
    }
    void setWallpaper() { m->menu(QStringLiteral("mSetWelp")).onClick(0); }
    QStringList runLines() const
    {
        QStringList out;
        // The five-second limit is checked on the way, so each comparison of the lines covers the
        // timeout too.
        for (const auto& r : launcher.runs) {
            EXPECT_EQ(r.timeoutMs, 5000) << r.program.toStdString();
            out << (r.program + u' ' + r.args.join(u' '));
        }
        return out;
    }

    // Members are destroyed in reverse order, so XDG_DATA_HOME has its earlier value back before
    // this folder is deleted.
    QTemporaryDir data;
    EnvVar dataHome{"XDG_DATA_HOME"};
    EnvVar desktopName{"XDG_CURRENT_DESKTOP"};
    FakeLauncher launcher;
    std::vector<QString> rootCalls;
    bool rootResult = true;
    QString file;
};

} // namespace

TEST_F(WallpaperCommand, WritesThePictureOrOnlyItsFloatingSelection)
{
    load();
    document::frmRis* doc = testing_support::openDocument(*m, fixture());
    setWallpaper();
    EXPECT_EQ(boxes.count(), 0u);
    // No desktop is named, so the file goes to the root setter and no tool is started.
    ASSERT_EQ(rootCalls.size(), 1u);
    EXPECT_EQ(rootCalls[0], file);
    EXPECT_TRUE(launcher.runs.empty());
    EXPECT_EQ(identify(file), u"BMP3 5x3");
    // The bit depth is at offset 28 of a BMP: 14 bytes of file header, then 14 into the info
    // header. It is a little-endian 16-bit value, so the low byte alone reads 24.
    EXPECT_EQ(uchar(readBytes(file).at(28)), 24) << "bits per pixel";
    EXPECT_EQ(magickPixels(file, 5, 3), fixture());

    // A pasted selection floats: the file holds it alone, the picture stays as it was.
    const QImage piece = fixture(3, 2, 7);
    // The seed of 7 gives the piece reds of 7, 47 and 87 against the document's 0, 40 and 80, so a
    // crop of the document could not pass for it.
    forms::Clipboard::SetData(piece);
    doc->subPaste();
    ASSERT_TRUE(doc->oblast().isVisible());
    setWallpaper();
    EXPECT_EQ(boxes.count(), 0u);
    // The calls are not cleared between the two commands, so the second one makes the total two.
    // The same file now holds 3 x 2 pixels in place of 5 x 3.
    EXPECT_EQ(rootCalls.size(), 2u);
    EXPECT_EQ(identify(file), u"BMP3 3x2");
    EXPECT_EQ(magickPixels(file, 3, 2), piece);
    // QImage's comparison also looks at the format, hence the conversion to the fixture's.
    EXPECT_EQ(doc->im().Image().convertToFormat(QImage::Format_RGB32), fixture());
    forms::Clipboard::Clear();
}

TEST_F(WallpaperCommand, EachDesktopIsAskedWithItsOwnTool)
{
    load();
    testing_support::openDocument(*m, fixture());
    // gsettings parses its value as GVariant text, where a string carries quotes, so the single
    // quotes are part of the argument itself.
    const QString uri = QStringLiteral("'file://") + file + u'\'';
    const QString gnome = QStringLiteral("gsettings set org.gnome.desktop.background picture-uri ") + uri;
    const QString gnomeDark = QStringLiteral("gsettings set org.gnome.desktop.background picture-uri-dark ") + uri;
    // XFCE takes two stages: list the properties, then set each one whose last part is last-image.
    const QString xfceList = QStringLiteral("xfconf-query -c xfce4-desktop -l");
    const QString xfceSet = QStringLiteral("xfconf-query -c xfce4-desktop -p %1 -s ") + file;
    const QString key1 = QStringLiteral("/backdrop/screen0/monitorVirtual-1/workspace0/last-image");
    const QString key2 = QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/last-image");
    // Two keys should be picked. The others are decoys, above all /desktop-icons/last-image-size,
    // which contains the name but does not end with it.
    const QByteArray listing = "/backdrop/screen0/monitorVirtual-1/workspace0/color-style\n" + key1.toUtf8() +
                               "\n/backdrop/screen0/monitorVirtual-1/workspace0/image-style\n" + key2.toUtf8() +
                               "\n/desktop-icons/last-image-size\n";
    struct Case {
        const char* desktop;
        QStringList runs;
        size_t rootCalls;
    };
    // The runs are compared in order, so GNOME's light key comes before its dark one. A list such
    // as "ubuntu:GNOME" is matched by its GNOME part, and an unknown, empty or unset name goes to
    // the root setter.
    const Case cases[] = {
        {"GNOME", {gnome, gnomeDark}, 0},
        {"ubuntu:GNOME", {gnome, gnomeDark}, 0},
        {"Budgie:GNOME", {gnome, gnomeDark}, 0},
        {"X-Cinnamon", {QStringLiteral("gsettings set org.cinnamon.desktop.background picture-uri ") + uri}, 0},
        {"MATE", {QStringLiteral("gsettings set org.mate.background picture-filename '") + file + u'\''}, 0},
        {"XFCE", {xfceList, xfceSet.arg(key1), xfceSet.arg(key2)}, 0},
        {"KDE", {QStringLiteral("plasma-apply-wallpaperimage ") + file}, 0},
        {"LXQt", {QStringLiteral("pcmanfm-qt --set-wallpaper=") + file}, 0},
        {"LXDE", {QStringLiteral("pcmanfm --set-wallpaper=") + file}, 0},
        {"i3", {}, 1},
        {"", {}, 1},
        {nullptr, {}, 1},
    };
    launcher.answer = [&](const FakeLauncher::Run& r) {
        return FakeLauncher::exited(0, r.args.contains(QStringLiteral("-l")) ? listing : QByteArray());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop ? c.desktop : "(unset)");
        desktopName.set(c.desktop);
        // One fixture serves all the cases; left uncleared, the counts would add up from one case
        // to the next.
        launcher.runs.clear();
        rootCalls.clear();
        boxes.clear();
        setWallpaper();
        EXPECT_EQ(runLines(), c.runs);
        EXPECT_EQ(rootCalls.size(), c.rootCalls);
        EXPECT_EQ(boxes.count(), 0u);
    }
}

TEST_F(WallpaperCommand, AFailureIsToldAndAnOlderFileStaysWhole)
{
    load();
    testing_support::openDocument(*m, fixture());
    const QString folder = QFileInfo(file).absolutePath();
    // How the disk is prepared: FileForFolder puts a plain file named Grabbo where a directory is
    // needed, ReadOnlyFile leaves an older picture without write permission.
    enum class Block { None, FileForFolder, ReadOnlyFile };
    struct Case {
        const char* what;
        const char* desktop;
        Block block;
        std::function<shell::RunResult(const FakeLauncher::Run&)> answer;
        bool root;
        std::optional<QString> box; // the prompt; none: no box
        bool written;               // the file holds the new picture
    };
    const auto exited = [](int code) { return [code](const FakeLauncher::Run&) { return FakeLauncher::exited(code); }; };
    // Only the run for the dark key exits with 1. The table expects no box for it, so the light
    // key alone decides success.
    const auto darkFails = [](const FakeLauncher::Run& r) {
        return FakeLauncher::exited(r.args.contains(QStringLiteral("picture-uri-dark")) ? 1 : 0);
    };
    // A default result is a program that never started; slow differs from it in started alone,
    // having begun but not finished.
    const auto missing = [](const FakeLauncher::Run&) { return shell::RunResult{}; };
    const auto slow = [](const FakeLauncher::Run&) {
        shell::RunResult r;
        r.started = true;
        return r;
    };
    // The first key is accepted and the second refused, which still counts as a failure: one
    // refusal is enough for the box.
    const auto oneKeyFails = [](const FakeLauncher::Run& r) {
        if (r.args.contains(QStringLiteral("-l"))) return FakeLauncher::exited(0, "/b/m1/last-image\n/b/m2/last-image\n");
        return FakeLauncher::exited(r.args.contains(QStringLiteral("/b/m2/last-image")) ? 1 : 0);
    };
    // The listing succeeds but has no last-image key, so nothing can be set and the box is
    // expected despite exit code 0.
    const auto noKeys = [](const FakeLauncher::Run&) { return FakeLauncher::exited(0, "/backdrop/single-workspace-mode\n"); };
    // In the two blocked rows the tool and the root would both succeed, so the box can come only
    // from writing the file. In the later rows written is true even beside a box, because the file
    // is replaced before the desktop is asked.
    const Case cases[] = {
        {"a file where the folder belongs", "GNOME", Block::FileForFolder, exited(0), true,
         kNotSet + QStringLiteral("\r\n") + kLeadIn + QStringLiteral("Path not found"), false},
        {"an older file that may not be replaced", "GNOME", Block::ReadOnlyFile, exited(0), true,
         kNotSet + QStringLiteral("\r\n") + kLeadIn + QStringLiteral("Path/File access error"), false},
        {"the tool fails", "GNOME", Block::None, exited(1), true, kNotSet, true},
        {"only the dark key fails", "GNOME", Block::None, darkFails, true, std::nullopt, true},
        {"the tool is missing", "KDE", Block::None, missing, true, kNotSet, true},
        {"the tool is too slow", "MATE", Block::None, slow, true, kNotSet, true},
        {"one of the keys is refused", "XFCE", Block::None, oneKeyFails, true, kNotSet, true},
        {"no key to set", "XFCE", Block::None, noKeys, true, kNotSet, true},
        {"the root takes no picture", "i3", Block::None, exited(0), false, kNotSet, true},
    };
    const QByteArray old = "an older wallpaper";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before may have left Grabbo as a directory or as a plain file; the first call
        // clears the one, the second the other.
        QDir(data.path() + QStringLiteral("/Grabbo")).removeRecursively();
        QFile::remove(data.path() + QStringLiteral("/Grabbo"));
        if (c.block == Block::FileForFolder) {
            ASSERT_TRUE(writeBytes(data.path() + QStringLiteral("/Grabbo"), old));
        } else {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(writeBytes(file, old));
            // The folder stays writable, so on Linux a rename over the file could still succeed;
            // the case requires a refusal all the same.
            if (c.block == Block::ReadOnlyFile) QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup);
        }
        desktopName.set(c.desktop);
        launcher.answer = c.answer;
        launcher.runs.clear();
        rootResult = c.root;
        rootCalls.clear();
        boxes.clear();
        setWallpaper();
        if (c.box) {
            ASSERT_EQ(boxes.count(), 1u);
            EXPECT_EQ(boxes.last().prompt, *c.box);
            EXPECT_EQ(boxes.last().style, forms::vbCritical + forms::vbOKOnly);
            EXPECT_EQ(boxes.last().title, kTitle);
        } else {
            EXPECT_EQ(boxes.count(), 0u);
        }
        if (c.block == Block::FileForFolder) {
            EXPECT_EQ(readBytes(data.path() + QStringLiteral("/Grabbo")), old);
        } else if (c.written) {
            EXPECT_EQ(identify(file), u"BMP3 5x3");
        } else {
            EXPECT_EQ(readBytes(file), old);
        }
        // Nothing is asked of the desktop for a file that is not there.
        if (c.block != Block::None) {
            EXPECT_TRUE(launcher.runs.empty());
            EXPECT_TRUE(rootCalls.empty());
        }
        // Undoes the read-only row before the next round clears the tree. Where the path does not
        // exist, the call merely returns false.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST_F(WallpaperCommand, WithoutADocumentNothingHappens)
{
    load();
    // With a desktop named, going on without a document would show up as a tool run.
    desktopName.set("GNOME");
    setWallpaper();
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(launcher.runs.empty());
    EXPECT_TRUE(rootCalls.empty());
    EXPECT_FALSE(QFile::exists(data.path() + QStringLiteral("/Grabbo")));
}
