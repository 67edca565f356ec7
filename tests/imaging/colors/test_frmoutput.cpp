// The save-options dialog on the offscreen platform: the options read from and written to the
// settings file, the input rules of its boxes, each format written through its writer (and
// read back by ImageMagick's identify), Cancel and the close box, failing writers.
#include "imaging/frmOutput.h"

#include "ColorFixtures.h"
#include "base/Globals.h"
#include "base/ModOPC.h"
#include "base/modLanguage.h"
#include "controls/TarvelinBtn.h"
#include "imaging/API.h"
#include "imaging/KitLibrary.h"
#include "imaging/mGIFSave.h"
#include "platform/forms/PictureBox.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/Files.h"
#include "tests/support/TempHome.h"
#include "tests/support/Tools.h"
#include "tests/support/Errors.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <set>
#include <gif_lib.h>
#include <gtest/gtest.h>

using testing_support::FakeMsgBox;
using testing_support::TempHome;

namespace {

const QString kFailed = QStringLiteral("\\-*-/");

using testing_support::readBytes;

// identify's "%m %w %h %z %r" (format, width, height, depth, class) of a file.
QString identify(const QString& path)
{
    const testing_support::ToolRun r = testing_support::runTool(
        testing_support::findImageMagick(QStringLiteral("identify")), {QStringLiteral("-format"), QStringLiteral("%m %w %h %z %r"), path});
    EXPECT_TRUE(r.ok()) << "identify " << path.toStdString() << ": " << r.why();
    return QString::fromUtf8(r.out).trimmed();
}

// The mean absolute difference per channel between a file, as ImageMagick decodes it, and the
// test picture. With grey, each pixel must have r = g = b.
double differenceFromSource(const QString& path, bool* grey = nullptr)
{
    // ImageMagick keeps a TGA file's bottom-up rows as stored and notes the orientation.
    const testing_support::ToolRun r = testing_support::runTool(
        testing_support::findImageMagick(QStringLiteral("convert")), {path, QStringLiteral("-auto-orient"), QStringLiteral("rgb:-")});
    EXPECT_TRUE(r.ok()) << "convert " << path.toStdString() << ": " << r.why();
    const QByteArray rgb = r.out;
    if (rgb.size() != 40 * 30 * 3)
        return 1e9;
    double sum = 0;
    if (grey) *grey = true;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const auto* c = reinterpret_cast<const uint8_t*>(rgb.constData() + (y * 40 + x) * 3);
            const int want[3] = {x * 6, y * 8, (x * y) % 256};
            if (grey && (c[0] != c[1] || c[1] != c[2])) *grey = false;
            for (int k = 0; k < 3; ++k) sum += std::abs(c[k] - want[k]);
        }
    return sum / (40 * 30 * 3);
}

class SaveDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
        modLanguage::LoadLanguage();
        section = modLanguage::LngFormIndex(QStringLiteral("frmOutput"));
        const QByteArray build = qgetenv("GRABBO_BUILD_DIR");
        if (!build.isEmpty())
            kits::setKitFolder(QString::fromUtf8(build));
        // A picture of smooth colours with a few hundred distinct values.
        QImage im(40, 30, QImage::Format_RGB32);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                im.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
        pic.setAutoRedraw(true);
        pic.setAutoSize(true);
        pic.setPicture(im);
        curPic = &pic;
    }
    void TearDown() override
    {
        curPic = nullptr;
        kits::setKitFolder(QString());
    }

    // Opens the dialog modeless for a format and a target.
    std::unique_ptr<frmOutput> open(const char* ext, const QString& target)
    {
        saveExt = QString::fromLatin1(ext);
        strTmp = target;
        auto d = std::make_unique<frmOutput>();
        d->Show(forms::vbModeless);
        return d;
    }
    QString target(const char* name) const { return home.file(QString::fromLatin1(name)); }
    QString text(int n) const { return modLanguage::LngText(static_cast<vb::Integer>(n), section); }
    void expectFailureBox()
    {
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.calls()[0].prompt, text(24));
        EXPECT_EQ(boxes.calls()[0].title, text(25));
        EXPECT_EQ(boxes.calls()[0].icon(), forms::vbCritical);
    }

    TempHome home;
    FakeMsgBox boxes;
    forms::PictureBox pic;
    vb::Long section = 0;
};

TEST_F(SaveDialog, FirstSaveDefaultsAndFace)
{
    {
        auto d = open("jpg", target("a.jpg"));
        EXPECT_EQ(d->svbQ()->value(), 100);
        EXPECT_EQ(d->lblOtn()->text(), QStringLiteral("100%"));
        EXPECT_EQ(d->windowTitle(), text(26) + QStringLiteral("JPG"));
        for (const char* ext : {"gif", "jpg", "tga", "png"})
            EXPECT_EQ(d->frameOf(QLatin1String(ext))->isVisibleTo(d.get()), QLatin1String(ext) == QLatin1String("jpg"));
        d->svbQ()->setValue(35);
        EXPECT_EQ(d->lblOtn()->text(), QStringLiteral("35%"));
    }
    {
        auto d = open("gif", target("a.gif"));
        EXPECT_TRUE(d->optPalette(1)->isChecked());
        EXPECT_TRUE(d->optDitherMethod(2)->isChecked());
        EXPECT_EQ(d->ind()->text(), QStringLiteral("0"));
        EXPECT_FALSE(d->chkTransparent()->isChecked());
        EXPECT_FALSE(d->ind()->isEnabled());
        EXPECT_EQ(d->txtComment()->toPlainText(), QString());
        EXPECT_EQ(d->optDitherMethod(1)->text(), text(6));
        d->chkTransparent()->setChecked(true);
        EXPECT_TRUE(d->ind()->isEnabled());
    }
    {
        auto d = open("tga", target("a.tga"));
        EXPECT_TRUE(d->clr(4)->isChecked());
        EXPECT_EQ(d->clr(6)->text(), text(15));
    }
    {
        auto d = open("png", target("a.png"));
        EXPECT_TRUE(d->clr(2)->isChecked());
        EXPECT_EQ(d->btnOK()->Caption(), text(23));
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(SaveDialog, StoredOptionsAtLoad)
{
    ModOPC::WriteOpt(QStringLiteral("GIF Save Transparent"), QStringLiteral("1"));
    ModOPC::WriteOpt(QStringLiteral("GIF INDEX"), QStringLiteral("17"));
    ModOPC::WriteOpt(QStringLiteral("GIF DitherMethod"), QStringLiteral("2"));
    ModOPC::WriteOpt(QStringLiteral("GIF Palette"), QStringLiteral("1"));
    ModOPC::WriteOpt(QStringLiteral("PNG CLR"), QStringLiteral("7"));
    ModOPC::WriteOpt(QStringLiteral("TGA CLR"), QStringLiteral("2"));
    ModOPC::WriteOpt(QStringLiteral("JPEG"), QStringLiteral("42"));
    {
        auto d = open("gif", target("b.gif"));
        EXPECT_TRUE(d->ind()->isEnabled());
        EXPECT_TRUE(d->chkTransparent()->isChecked());
        EXPECT_EQ(d->ind()->text(), QStringLiteral("17"));
        EXPECT_TRUE(d->optDitherMethod(1)->isChecked());
        EXPECT_TRUE(d->optPalette(0)->isChecked());
    }
    EXPECT_TRUE(open("png", target("b.png"))->clr(2)->isChecked()); // 7 matches nothing: 24 bits stay
    EXPECT_TRUE(open("tga", target("b.tga"))->clr(5)->isChecked());
    EXPECT_EQ(open("jpg", target("b.jpg"))->svbQ()->value(), 42);

    // A stored value that is not a number, or a quality outside 0 to 100, raises at load.
    for (auto [key, value] : {std::pair{"JPEG", "abc"}, std::pair{"JPEG", "101"}}) {
        ModOPC::WriteOpt(QLatin1String(key), QLatin1String(value));
        saveExt = QStringLiteral("jpg");
        strTmp = target("c.jpg");
        const int number = testing_support::errorOf([&] { frmOutputDialog::ShowModal(); });
        EXPECT_NE(number, 0) << value;
        EXPECT_EQ(strTmp, kFailed);
        EXPECT_FALSE(QFile::exists(target("c.jpg")));
    }
}

TEST_F(SaveDialog, InputRules)
{
    auto d = open("gif", target("i.gif"));
    d->chkTransparent()->setChecked(true);
    QLineEdit* ind = d->ind();
    ind->clear();
    auto type = [&](QWidget* w, int key, const QString& t) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
        QApplication::sendEvent(w, &release);
    };
    type(ind, Qt::Key_3, "3");
    type(ind, Qt::Key_A, "a");
    type(ind, Qt::Key_Minus, "-");
    EXPECT_EQ(ind->text(), QStringLiteral("3"));
    type(ind, Qt::Key_0, "0");
    EXPECT_EQ(ind->text(), QStringLiteral("30"));
    type(ind, Qt::Key_0, "0");
    EXPECT_EQ(ind->text(), QStringLiteral("255"));
    type(ind, Qt::Key_Backspace, "\b");
    EXPECT_EQ(ind->text(), QStringLiteral("25"));

    QPlainTextEdit* c = d->txtComment();
    type(c, Qt::Key_H, "h");
    type(c, Qt::Key_Return, "\r");
    type(c, Qt::Key_I, "i");
    EXPECT_EQ(c->toPlainText(), QStringLiteral("hi"));
    c->setPlainText(QString(300, 'x'));
    EXPECT_EQ(c->toPlainText().size(), 255);
}

TEST_F(SaveDialog, EachFormatIsWritten)
{
    if (testing_support::requireBuildFolder().isEmpty()) return; // the kits
    // ImageMagick reads each file back; without it (a skip by hand, a failure under the test
    // command) the files' own bytes are still checked.
    const bool magick = !testing_support::imageMagick(QStringLiteral("identify")).isEmpty() &&
                        !testing_support::imageMagick(QStringLiteral("convert")).isEmpty();
    // A TGA file's own bytes: its image type, pixel depth and colour table (none, 256 greys,
    // or the 6 x 6 x 6 cube in steps of 50).
    enum class Table { None, Grey, Cube };
    struct Case {
        const char* ext;
        std::function<void(frmOutput&)> choose;
        const char* key;
        const char* stored;
        QString magick; // identify: format, width, height, depth (and class)
        double maxDifference; // from the source, per channel on average
        Table tga;
    };
    const Case cases[] = {
        {"png", [](frmOutput& d) { d.clr(3)->setChecked(true); }, "PNG CLR", "3", "PNG 40 30 8 DirectClass", 0, {}},
        {"png", [](frmOutput& d) { d.clr(2)->setChecked(true); }, "PNG CLR", "2", "PNG 40 30 8 DirectClass", 0, {}},
        {"png", [](frmOutput& d) { d.clr(1)->setChecked(true); }, "PNG CLR", "1", "PNG 40 30 8 PseudoClass", 12, {}},
        {"tga", [](frmOutput& d) { d.clr(4)->setChecked(true); }, "TGA CLR", "1", "TGA 40 30 8 DirectClass", 0, Table::None},
        {"tga", [](frmOutput& d) { d.clr(5)->setChecked(true); }, "TGA CLR", "2", "TGA 40 30 8 PseudoClass", -2, Table::Grey},
        {"tga", [](frmOutput& d) { d.clr(6)->setChecked(true); }, "TGA CLR", "3", "TGA 40 30 8 PseudoClass", 20, Table::Cube}, // reduced, then the writer's cube
        {"jpg", [](frmOutput& d) { d.svbQ()->setValue(80); }, "JPEG", "80", "JPEG 40 30 8 DirectClass", 12, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = target("out") + QString::number(n++) + QLatin1Char('.') + QLatin1String(c.ext);
        auto d = open(c.ext, path);
        c.choose(*d);
        emit d->btnOK()->Click();
        EXPECT_EQ(strTmp, QStringLiteral("OK!")) << c.ext << " " << c.stored;
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(ModOPC::ReadOpt(QLatin1String(c.key), QString()), QLatin1String(c.stored));
        if (magick) {
            const QString id = identify(path);
            EXPECT_TRUE(id.startsWith(c.magick)) << id.toStdString() << " for " << c.ext << " " << c.stored;
            bool grey = false;
            const double diff = differenceFromSource(path, &grey);
            if (c.maxDifference < -1) // grey levels: every pixel grey, and not all black
                EXPECT_TRUE(grey && diff < 120) << diff;
            else
                EXPECT_LE(diff, c.maxDifference) << c.ext << " " << c.stored;
        }
        if (QLatin1String(c.ext) == QLatin1String("tga")) {
            const QByteArray b = readBytes(path);
            ASSERT_GE(b.size(), 18) << c.stored;
            const bool mapped = c.tga != Table::None;
            EXPECT_EQ(int(b[1]), mapped ? 1 : 0) << c.stored;   // a colour table follows the header
            EXPECT_EQ(int(b[2]), mapped ? 1 : 2) << c.stored;   // colour-mapped or true-colour
            EXPECT_EQ(int(uint8_t(b[16])), mapped ? 8 : 24) << c.stored;
            EXPECT_EQ(b.size(), 18 + (mapped ? 768 + 40 * 30 : 40 * 30 * 3)) << c.stored;
            if (!mapped) continue;
            int wrong = 0;
            for (int i = 0; i < 256; ++i) {
                const auto* e = reinterpret_cast<const uint8_t*>(b.constData() + 18 + 3 * i); // B, G, R
                const bool cube = i < 216;
                const int want[3] = {cube ? 50 * (i / 36) : 0, cube ? 50 * ((i / 6) % 6) : 0, cube ? 50 * (i % 6) : 0};
                for (int k = 0; k < 3; ++k) wrong += e[k] != (c.tga == Table::Grey ? i : want[k]);
            }
            EXPECT_EQ(wrong, 0) << c.stored << (c.tga == Table::Grey ? ": 256 greys" : ": the colour cube");
        }
    }
    EXPECT_EQ(boxes.count(), 0u);

    // PNG: the colour type of the header; 8 bits keeps the palette of the reduction.
    const QByteArray p32 = readBytes(target("out0.png")), p24 = readBytes(target("out1.png")),
                     p8 = readBytes(target("out2.png"));
    EXPECT_EQ(static_cast<int>(p32[25]), 6);
    EXPECT_EQ(static_cast<int>(p24[25]), 2);
    EXPECT_EQ(static_cast<int>(p8[25]), 3);
    EXPECT_EQ(static_cast<int>(p8[24]), 8);
}

TEST_F(SaveDialog, EightBitPngKeepsTheReductionPalette)
{
    if (testing_support::requireBuildFolder().isEmpty()) return; // the kits
    const QString path = target("p8.png");
    auto d = open("png", path);
    d->clr(1)->setChecked(true);
    emit d->btnOK()->Click();
    ASSERT_EQ(strTmp, QStringLiteral("OK!"));
    const QByteArray b = readBytes(path);
    const qsizetype plte = b.indexOf("PLTE");
    ASSERT_GT(plte, 0);
    const int len = (static_cast<uint8_t>(b[plte - 2]) << 8) | static_cast<uint8_t>(b[plte - 1]);
    const int entries = d->g_oPal8bpp.Entries();
    ASSERT_GT(entries, 16);
    ASSERT_GE(len / 3, entries);
    // Each colour of the reduction's palette that the picture uses is in the file's palette
    // and the file holds no colour the reduction did not make.
    std::set<int> reduction, file;
    for (int i = 0; i < entries; ++i)
        reduction.insert(d->g_oPal8bpp.rgbR(i) << 16 | d->g_oPal8bpp.rgbG(i) << 8 | d->g_oPal8bpp.rgbB(i));
    for (int i = 0; i < len / 3; ++i) {
        const auto* e = reinterpret_cast<const uint8_t*>(b.constData() + plte + 4 + 3 * i);
        file.insert(e[0] << 16 | e[1] << 8 | e[2]);
    }
    for (int c : file)
        EXPECT_TRUE(reduction.count(c) || c == 0) << std::hex << c;
    QImage back(path);
    ASSERT_EQ(back.size(), QSize(40, 30));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb c = back.pixel(x, y);
            ASSERT_TRUE(reduction.count(qRed(c) << 16 | qGreen(c) << 8 | qBlue(c))) << x << "," << y;
        }
}

TEST_F(SaveDialog, GifWithCommentAndTransparency)
{
    const QString path = target("g.gif");
    {
        auto d = open("gif", path);
        EXPECT_EQ(d->txtComment()->toPlainText(), QString()); // a new file
        d->chkTransparent()->setChecked(true);
        d->ind()->setText(QStringLiteral("7"));
        d->txtComment()->setPlainText(QString::fromUtf8("Снимок"));
        d->optPalette(0)->setChecked(true);
        d->optDitherMethod(1)->setChecked(true);
        emit d->btnOK()->Click();
        EXPECT_EQ(strTmp, QStringLiteral("OK!"));
        EXPECT_EQ(d->g_oDIB32.Width(), 0); // FreeAll ran
    }
    EXPECT_EQ(ModOPC::ReadOpt(QStringLiteral("GIF INDEX"), {}), QStringLiteral("7"));
    EXPECT_EQ(ModOPC::ReadOpt(QStringLiteral("GIF Save Transparent"), {}), QStringLiteral("1"));
    EXPECT_EQ(ModOPC::ReadOpt(QStringLiteral("GIF Palette"), {}), QStringLiteral("1"));
    EXPECT_EQ(ModOPC::ReadOpt(QStringLiteral("GIF DitherMethod"), {}), QStringLiteral("2"));
    int err = 0;
    GifFileType* g = DGifOpenFileName(path.toLocal8Bit().constData(), &err);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(DGifSlurp(g), GIF_OK);
    EXPECT_EQ(g->SWidth, 40);
    EXPECT_EQ(g->SHeight, 30);
    EXPECT_TRUE(g->SavedImages[0].ImageDesc.Interlace);
    GraphicsControlBlock gcb{};
    ASSERT_EQ(DGifSavedExtensionToGCB(g, 0, &gcb), GIF_OK);
    EXPECT_EQ(gcb.TransparentColor, 7);
    DGifCloseFile(g, &err);
    if (!testing_support::imageMagick(QStringLiteral("identify")).isEmpty()) {
        EXPECT_TRUE(identify(path).startsWith(QStringLiteral("GIF 40 30 8 PseudoClass"))) << identify(path).toStdString();
    }

    // Over that file the dialog shows its comment.
    auto d = open("gif", path);
    EXPECT_EQ(d->txtComment()->toPlainText(), QString::fromUtf8("Снимок"));
    EXPECT_TRUE(d->ind()->isEnabled());
}

TEST_F(SaveDialog, OneColourPictureAsGif)
{
    // The optimal palette of a flat picture has one entry; it is written as a table of two.
    QImage flat(12, 9, QImage::Format_RGB32);
    flat.fill(qRgb(10, 120, 200));
    pic.setPicture(flat);
    const QString path = target("flat.gif");
    auto d = open("gif", path);
    emit d->btnOK()->Click();
    EXPECT_EQ(strTmp, QStringLiteral("OK!"));
    EXPECT_EQ(boxes.count(), 0u);
    const QByteArray b = readBytes(path);
    ASSERT_GT(b.size(), 19);
    EXPECT_EQ(static_cast<uint8_t>(b[10]), 0xF0);
    EXPECT_EQ(b.mid(13, 6), QByteArray("\x0A\x78\xC8\0\0\0", 6));
}

TEST_F(SaveDialog, NoInputWhileTheGifSaveRuns)
{
    // The GIF branch lets pending messages run: a close, a Cancel and a second OK that arrive
    // then change nothing, and the one save ends normally.
    const QString path = target("busy.gif");
    auto d = open("gif", path);
    bool sawSaving = false, stillOpen = false;
    QTimer::singleShot(0, [&] {
        sawSaving = d->saving();
        d->close();
        emit d->btnCancel()->Click();
        emit d->btnOK()->Click();
        stillOpen = d->isVisible();
    });
    emit d->btnOK()->Click();
    EXPECT_TRUE(sawSaving);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(strTmp, QStringLiteral("OK!"));
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->saving());
    EXPECT_EQ(readBytes(path).left(6), QByteArray("GIF87a"));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(SaveDialog, CancelAndCloseBoxChangeNothing)
{
    const QString path = target("keep.png");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old picture");
    f.close();
    ModOPC::WriteOpt(QStringLiteral("PNG CLR"), QStringLiteral("2"));
    const QByteArray settings = home.read(QStringLiteral("settings.opf"));
    for (int way = 0; way < 2; ++way) {
        auto d = open("png", path);
        d->clr(3)->setChecked(true);
        if (way == 0)
            emit d->btnCancel()->Click();
        else
            d->close();
        EXPECT_EQ(strTmp, kFailed) << way;
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(readBytes(path), QByteArray("old picture"));
        EXPECT_EQ(home.read(QStringLiteral("settings.opf")), settings);
    }

    // Through SavePic, with the dialog modal: Cancel and the close box give False.
    API::setSaveOptionsDialog(&frmOutputDialog::ShowModal);
    for (int way = 0; way < 2; ++way) {
        QTimer::singleShot(0, [way] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<frmOutput*>(w); d && d->isVisible()) {
                    if (way == 0) emit d->btnCancel()->Click();
                    else d->close();
                }
        });
        EXPECT_FALSE(API::SavePic(path)) << way;
        EXPECT_EQ(readBytes(path), QByteArray("old picture"));
        EXPECT_EQ(home.read(QStringLiteral("settings.opf")), settings);
    }
    API::setSaveOptionsDialog({});
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(SaveDialog, FailingWriters)
{
    struct { const char* ext; const char* name; } cases[] = {
        {"gif", "missing/folder/x.gif"}, // the writer cannot create the file: error handler
        {"png", "missing/folder/x.png"}, // the kit reports failure
        {"tga", "missing/folder/x.tga"},
        {"jpg", "missing/folder/x.jpg"}, // the kit's status says so
    };
    for (const auto& c : cases) {
        boxes.clear();
        auto d = open(c.ext, target(c.name));
        emit d->btnOK()->Click();
        EXPECT_EQ(strTmp, kFailed) << c.ext;
        expectFailureBox();
        EXPECT_FALSE(d->isVisible());
    }
    // A transparent index that is no number ends in the error handler; no options are stored.
    boxes.clear();
    auto d = open("gif", target("t.gif"));
    d->chkTransparent()->setChecked(true);
    d->ind()->setText(QStringLiteral("x"));
    emit d->btnOK()->Click();
    EXPECT_EQ(strTmp, kFailed);
    expectFailureBox();
    EXPECT_EQ(ModOPC::ReadOpt(QStringLiteral("GIF Save Transparent"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_FALSE(QFile::exists(target("t.gif")));
}

} // namespace
