// The program's windows as a user sees them: every caption of every window fits its control in
// the program's font, fixed dialogs have a title and a close box only, message boxes are as
// wide as their titles, and document windows carry the program's icon.
#include "app/Main.h"
#include "app/frmOptions.h"

#include "base/Globals.h"
#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "imaging/API.h"
#include "imaging/frmOutput.h"
#include "platform/desktop/Desktop.h"
#include "platform/dialogs/FontDialog.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/sound/Sound.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/TempHome.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/Tools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::FakeMsgBox;
using testing_support::TempHome;
using testing_support::TempRegistry;

namespace {

// The captions of a window that do not fit their controls, as "window/control: text" lines.
std::vector<std::string> cutCaptions(QWidget* window, const QString& where)
{
    std::vector<std::string> cut;
    auto report = [&](QWidget* w, const QString& text, QSize need) {
        cut.push_back(QStringLiteral("%1/%2 %3: needs %4 x %5, has %6 x %7")
                          .arg(where, w->objectName(), QString::fromLatin1(w->metaObject()->className()), QString::number(need.width()),
                               QString::number(need.height()), QString::number(w->width()), QString::number(w->height()))
                          .toStdString() +
                      " \"" + text.toStdString() + "\"");
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || qobject_cast<QMenu*>(w)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty() || l->textFormat() == Qt::RichText) continue;
            const QRect inside = l->contentsRect();
            const QSize need = l->wordWrap() ? QSize(inside.width(), l->heightForWidth(l->width())) : l->sizeHint();
            if (need.width() > l->width() || need.height() > l->height()) report(l, l->text(), need);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty()) continue;
            // The text's lines in the control's font, beside the indicator of a check box or
            // option button (its width in the style's preferred size).
            const int lines = int(b->text().count(QLatin1Char('\n'))) + 1;
            QSize need(b->sizeHint().width(), lines * b->fontMetrics().lineSpacing());
            if (qobject_cast<QPushButton*>(b)) need.setWidth(b->fontMetrics().horizontalAdvance(b->text()) + 8);
            if (need.width() > b->width() || need.height() > b->height()) report(b, b->text(), need);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty()) continue;
            const QSize need(g->fontMetrics().horizontalAdvance(g->title()) + 16, g->fontMetrics().height());
            if (need.width() > g->width()) report(g, g->title(), need);
        }
    }
    return cut;
}

QByteArray bmpBytes(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(200, 100, 50));
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return b;
}

class Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("DISPLAY");
        sound::setOutput(sound::Output::Silent);
        const RECT screen{0, 0, 1280, 1024};
        desktop::setVirtualScreenOverride(&screen);
        const QString build = testing_support::requireBuildFolder();
        if (build.isEmpty()) return;
        ASSERT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
        ASSERT_TRUE(home.addArt()) << "the build's pictures are needed";
    }
    void TearDown() override
    {
        curPic = nullptr;
        desktop::setVirtualScreenOverride(nullptr);
    }
    std::unique_ptr<Main> load()
    {
        auto m = std::make_unique<Main>();
        m->endProgram = [] {};
        EXPECT_EQ(m->Form_Load({}), app::LoadOutcome::Running);
        return m;
    }
    document::frmRis* openDocument(Main& m)
    {
        const QString path = tmp.filePath(QStringLiteral("doc.bmp"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bmpBytes(60, 40));
        f.close();
        m.OpenPic(path);
        return m.DocTop() >= 0 ? m.docs()[size_t(m.DocTop())].data() : nullptr;
    }

    TempHome home;
    TempRegistry reg;
    FakeMsgBox boxes;
    QTemporaryDir tmp;
};

} // namespace

// Every caption of the main window, a document window, each page of the save-options dialog and
// of the options window and the font dialog fits its control in the font the program gives it.
TEST_F(Windows, EveryCaptionFitsItsControl)
{
    auto m = load();
    std::vector<std::string> cut = cutCaptions(m.get(), QStringLiteral("Main"));
    document::frmRis* doc = openDocument(*m);
    ASSERT_TRUE(doc);
    for (const std::string& s : cutCaptions(doc, QStringLiteral("frmRis"))) cut.push_back(s);

    forms::PictureBox pic;
    pic.setAutoRedraw(true);
    pic.setPicture(QImage(8, 8, QImage::Format_RGB32));
    curPic = &pic;
    for (const char* ext : {"gif", "jpg", "tga", "png"}) {
        saveExt = QString::fromLatin1(ext);
        strTmp = tmp.filePath(QStringLiteral("out.") + saveExt);
        frmOutput dialog;
        dialog.Show(forms::vbModeless);
        for (const std::string& s : cutCaptions(&dialog, QStringLiteral("frmOutput ") + saveExt)) cut.push_back(s);
        dialog.Unload();
    }
    frmOptions options(*m);
    options.Show(forms::vbModeless);
    for (int page = 0; page < 4; ++page) {
        options.optTip_Click(page);
        for (const std::string& s : cutCaptions(&options, QStringLiteral("frmOptions page %1").arg(page))) cut.push_back(s);
    }
    options.Unload();
    dialogs::FontDialog font(dialogs::FontSpec{}, true, nullptr);
    font.show();
    QApplication::processEvents();
    for (const std::string& s : cutCaptions(&font, QStringLiteral("font dialog"))) cut.push_back(s);
    for (const std::string& s : cut) ADD_FAILURE() << s;
}

// Fixed dialogs: a title and a close box, no minimise or maximise box, and a size of their own
// that the frame cannot change.
TEST_F(Windows, FixedDialogsHaveNoMinimiseOrMaximiseBox)
{
    auto fixedFrame = [](QWidget* w, const char* what) {
        const Qt::WindowFlags f = w->windowFlags();
        EXPECT_TRUE(f & Qt::WindowTitleHint) << what;
        EXPECT_TRUE(f & Qt::WindowCloseButtonHint) << what;
        EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint) << what;
        EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint) << what;
        EXPECT_EQ(w->minimumSize(), w->maximumSize()) << what;
        EXPECT_EQ(w->minimumSize(), w->size()) << what;
    };
    const std::unique_ptr<QMessageBox> box =
        forms::makeMsgBox(forms::MsgBoxCall{QStringLiteral("Файл не найден!"), forms::vbCritical, QStringLiteral("Ошибка")});
    box->show();
    QApplication::processEvents();
    fixedFrame(box.get(), "message box");

    forms::PictureBox pic;
    pic.setAutoRedraw(true);
    pic.setPicture(QImage(8, 8, QImage::Format_RGB32));
    curPic = &pic;
    saveExt = QStringLiteral("png");
    strTmp = tmp.filePath(QStringLiteral("out.png"));
    frmOutput dialog;
    dialog.Show(forms::vbModeless);
    fixedFrame(&dialog, "save options");
    dialog.Unload();

    dialogs::FontDialog font(dialogs::FontSpec{}, true, nullptr);
    font.show();
    QApplication::processEvents();
    fixedFrame(&font, "font dialog");

    auto m = load();
    frmOptions options(*m);
    options.Show(forms::vbModeless);
    fixedFrame(&options, "options");
    EXPECT_EQ(options.parentWidget(), nullptr);
    options.Unload();
}

// A message box is at least as wide as its title with the title bar's buttons, so the title is
// not cut; a short title leaves the box at the size of its text.
TEST_F(Windows, MessageBoxesAreAsWideAsTheirTitles)
{
    auto shownWidth = [](const QString& title) {
        const std::unique_ptr<QMessageBox> box =
            forms::makeMsgBox(forms::MsgBoxCall{QStringLiteral("Файл не найден!"), forms::vbCritical, title});
        box->show();
        QApplication::processEvents();
        return box->width();
    };
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    for (const QString& title : {QStringLiteral("Ошибка открытия"),
                                 QStringLiteral("Очень длинный заголовок окна с сообщением об ошибке открытия файла")}) {
        // The text, the window's icon and three title buttons of a common frame (16 pixels and
        // their gaps each), and the frame's margins.
        EXPECT_GE(shownWidth(title), fm.horizontalAdvance(title) + 4 * 20 + 16) << title.toStdString();
    }
    EXPECT_LT(shownWidth(QStringLiteral("Ок")), shownWidth(QStringLiteral("Очень длинный заголовок окна с сообщением об ошибке")));
}

// The document window takes the main window's icon, which is the program's own (not Qt's).
TEST_F(Windows, DocumentWindowsCarryTheProgramsIcon)
{
    auto m = load();
    document::frmRis* doc = openDocument(*m);
    ASSERT_TRUE(doc);
    const QImage art = QImage(home.file(QStringLiteral("art/Grabbo.png"))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(art.isNull());
    auto pixels = [](const QIcon& icon) { return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32); };
    EXPECT_EQ(pixels(m->windowIcon()), art);
    EXPECT_EQ(pixels(doc->windowIcon()), art);
    auto* frame = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(pixels(frame->windowIcon()), art);
}
