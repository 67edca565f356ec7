// The dialogs on Qt: filter texts translated, extensions matched without regard to case, the
// 1-based filter index in and out, cancel, no overwrite question; the colour dialog's custom
// colours and result; our font dialog's round trip.
#include "platform/dialogs/CommonDialogs.h"
#include "platform/dialogs/FontDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace dialogs;

// Drives the real dialogs from inside their own event loops and checks both what they show and
// what they return. Since a dialog call blocks until the dialog closes, each test first queues its
// actions with onNextDialog and then makes the call; the queued code reads the state, changes it
// and accepts or rejects. Widgets are reached by object name, so renaming one in our font dialog
// breaks these tests. A few tests open no dialog and check only the filter parsing, a font
// dialog's initial values or the font family lookup.
TEST(FilterText, PairsPatternsAndTheTerminator)
{
    struct Case {
        const char16_t* text;
        QStringList qt;
    };
    const Case cases[] = {
        {u"Все файлы|*.*|", {QStringLiteral("Все файлы (*)")}},
        {u"Pictures|*.bmp;*.JPG|All|*.*", {QStringLiteral("Pictures (*.bmp *.JPG)"), QStringLiteral("All (*)")}},
        {u"A|*.a||", {QStringLiteral("A (*.a)")}},          // the terminator twice
        {u"", {}},
        {u"Lonely", {}},                                      // a description without a pattern
        {u"Mixed|*.a; *.b ;|", {QStringLiteral("Mixed (*.a *.b)")}}, // blanks and an empty pattern
    };
    for (const Case& c : cases) {
        QStringList got;
        // Each parsed pair becomes one Qt filter line, with semicolons turned into blanks and
        // "*.*" into "*", since in Qt "*.*" would demand a dot in the name.
        for (const FileFilter& f : parseFilter(QString::fromUtf16(c.text))) got << qtNameFilter(f);
        EXPECT_EQ(got, c.qt) << QString::fromUtf16(c.text).toStdString();
    }
}

namespace {

// Runs `act` on the next modal dialog of type D once it shows; a guard rejects anything still
// open after 10 s so that a failing test cannot hang.
template <class D, class F>
void onNextDialog(F act, bool* seen)
{
    // Must be queued before the blocking call: the zero timer then fires in the dialog's event
    // loop, when the dialog is already the active modal widget.
    QTimer::singleShot(0, [act, seen] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        // On a wrong or missing dialog this leaves only the lambda, so the flag is not set and the
        // caller's check of it reports the failure.
        ASSERT_NE(d, nullptr);
        *seen = true;
        // The action has to close the dialog itself, or the call under test stays blocked until
        // the guard fires.
        act(d);
    });
    QTimer::singleShot(10000, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            if (auto* dlg = qobject_cast<QDialog*>(w)) dlg->reject();
    });
}

void touch(const QString& path)
{
    // Opening for writing is enough to create the empty file.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Types a name into the dialog's file-name box, as a user would.
void typeName(QFileDialog* d, const QString& name)
{
    // This is the name Qt gives the box in its own widget dialog; a native dialog would have no
    // such child.
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

// The names the file dialog lists as choosable in its folder, once the model has loaded.
QStringList listedFiles(QFileDialog* d, int expectAtLeast)
{
    QStringList names;
    QElapsedTimer t;
    t.start();
    auto* view = d->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view) return names;
    // The file system model fills in the background, so the listing is read again while events are
    // processed, for at most five seconds. On a timeout the last reading is returned and the
    // caller's comparison fails.
    while (t.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        // Every round starts afresh, otherwise names seen earlier would be listed twice.
        names.clear();
        QAbstractItemModel* m = view->model();
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < m->rowCount(root); ++r) {
            const QModelIndex i = m->index(r, 0, root);
            // A filter may leave a file visible but greyed out, and such a file does not count as
            // choosable.
            if (m->flags(i) & Qt::ItemIsEnabled) names << i.data().toString();
        }
        if (names.size() >= expectAtLeast) break;
    }
    // Makes the comparison independent of the view's own order.
    names.sort();
    return names;
}

} // namespace

TEST(FileDialog, StartsOnTheGivenFilterMatchesAnyCaseAndReturnsTheChosenIndex)
{
    QTemporaryDir dir;
    for (const char* n : {"A.BMP", "b.bmp", "c.txt", "noext"}) touch(dir.filePath(QString::fromLatin1(n)));

    FileRequest r;
    r.filter = QStringLiteral("Картинки|*.bmp|Все файлы|*.*|Тексты|*.txt");
    // The index counts from 1, so 2 starts on "Все файлы". The action then switches to the first
    // filter, and the answer must report 1.
    r.filterIndex = 2;
    r.folder = dir.path();
    r.title = QStringLiteral("Открыть");
    r.flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;

    bool seen = false;
    QStringList underAll, underPictures;
    QString shownFilter, shownTitle;
    onNextDialog<QFileDialog>([&](QFileDialog* d) {
        shownFilter = d->selectedNameFilter();
        shownTitle = d->windowTitle();
        underAll = listedFiles(d, 4);
        d->selectNameFilter(QStringLiteral("Картинки (*.bmp)"));
        underPictures = listedFiles(d, 2);
        typeName(d, QStringLiteral("A.BMP"));
        // QFileDialog declares accept() protected, while QDialog has it public. The call is
        // virtual, so QFileDialog's own version still runs.
        static_cast<QDialog*>(d)->accept();
    }, &seen);
    const FileAnswer a = fileDialog(r);
    ASSERT_TRUE(seen);
    EXPECT_EQ(shownFilter, u"Все файлы (*)");
    EXPECT_EQ(shownTitle, u"Открыть");
    EXPECT_EQ(underAll, (QStringList{"A.BMP", "b.bmp", "c.txt", "noext"})); // "*.*" hides nothing
    EXPECT_EQ(underPictures, (QStringList{"A.BMP", "b.bmp"}));              // case does not matter
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.path, dir.filePath(QStringLiteral("A.BMP")));
    EXPECT_EQ(a.filterIndex, 1);
}

TEST(FileDialog, IndexOutOfRangeStartsOnTheFirstFilterAndCancelReportsNothing)
{
    // With two filters only 1 and 2 are valid, so these values stand for zero, too large and
    // negative.
    for (int index : {0, 7, -1}) {
        FileRequest r;
        r.filter = QStringLiteral("One|*.a|Two|*.b|");
        r.filterIndex = index;
        bool seen = false;
        QString shown;
        onNextDialog<QFileDialog>([&](QFileDialog* d) {
            shown = d->selectedNameFilter();
            d->reject();
        }, &seen);
        const FileAnswer a = fileDialog(r);
        ASSERT_TRUE(seen);
        EXPECT_EQ(shown, u"One (*.a)") << index;
        EXPECT_FALSE(a.ok);
        EXPECT_TRUE(a.path.isEmpty());
    }
}

TEST(FileDialog, SaveOverAnExistingFileAsksNothing)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("old.png")));
    FileRequest r;
    r.save = true;
    r.filter = QStringLiteral("BMP|*.bmp|PNG|*.png|");
    r.filterIndex = 2;
    r.folder = dir.path();
    r.flags = OFN_HIDEREADONLY;
    bool seen = false;
    bool askedAgain = false;
    onNextDialog<QFileDialog>([&](QFileDialog* d) {
        typeName(d, QStringLiteral("old.png"));
        // An overwrite question would open as a modal box inside accept().
        QTimer::singleShot(0, [&askedAgain] {
            // Queued before accept(), because a question box would block inside that call. If no
            // box opens, the cast gives null and the flag stays false.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                askedAgain = true;
                box->reject();
            }
        });
        static_cast<QDialog*>(d)->accept();
    }, &seen);
    const FileAnswer a = fileDialog(r);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(askedAgain);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.path, dir.filePath(QStringLiteral("old.png"))); // no extension added either
    EXPECT_EQ(a.filterIndex, 2);
}

TEST(ColorDialog, ShowsTheCustomColoursAndStartColourAndReturnsTheChoice)
{
    ColorRequest r;
    r.initial = rgb(10, 20, 30);
    // Gives each slot a different colour, so a swapped or shifted slot is noticed; slot 3, for
    // example, holds 30, 252, 7.
    for (int i = 0; i < 16; ++i) r.custom[size_t(i)] = rgb(i * 10, 255 - i, 7);
    bool seen = false;
    QColor start;
    std::array<QColor, 16> shownCustom;
    onNextDialog<QColorDialog>([&](QColorDialog* d) {
        start = d->currentColor();
        // Qt keeps the custom colours in one static table for the process, not in the dialog, so
        // they are read while the dialog is open.
        for (int i = 0; i < 16; ++i) shownCustom[size_t(i)] = QColorDialog::customColor(i);
        d->setCurrentColor(QColor(200, 100, 50));
        d->accept();
    }, &seen);
    const ColorAnswer a = colorDialog(r);
    ASSERT_TRUE(seen);
    EXPECT_EQ(start, QColor(10, 20, 30));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(shownCustom[size_t(i)], QColor(i * 10, 255 - i, 7)) << i;
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.colour, rgb(200, 100, 50)); // red in the low byte

    onNextDialog<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(Qt::green);
        d->reject();
    }, &seen);
    const ColorAnswer c = colorDialog(r);
    EXPECT_FALSE(c.ok);
    // The green picked before the cancel must not leak into the answer.
    EXPECT_EQ(c.colour, r.initial);
}

TEST(FontDialogReal, StartsOnTheGivenFontAndReturnsTheChangedOne)
{
    FontRequest r;
    // The values are given by position, so reordering the members of FontSpec would silently
    // change what this test asks for.
    r.font = {QStringLiteral("Liberation Sans"), 12, true, false, false, false, rgb(128, 0, 0), 204};
    r.flags = CF_EFFECTS;
    bool seen = false;
    FontSpec shown;
    onNextDialog<FontDialog>([&](FontDialog* d) {
        shown = d->font();
        d->findChild<QCheckBox*>(QStringLiteral("bold"))->setChecked(false);
        d->findChild<QCheckBox*>(QStringLiteral("italic"))->setChecked(true);
        d->findChild<QCheckBox*>(QStringLiteral("underline"))->setChecked(true);
        d->findChild<QCheckBox*>(QStringLiteral("strikeout"))->setChecked(true);
        d->findChild<QSpinBox*>(QStringLiteral("size"))->setValue(10);
        auto* colour = d->findChild<QComboBox*>(QStringLiteral("colour"));
        // The entry is found by its stored number and not by its label, and the lookup value is a
        // uint like the data it has to match. An absent colour would give index -1 and select
        // nothing.
        colour->setCurrentIndex(colour->findData(QVariant::fromValue(uint(rgb(0, 0, 255)))));
        auto* cs = d->findChild<QComboBox*>(QStringLiteral("charset"));
        cs->setCurrentIndex(cs->findData(0));
        // Typed as text and not picked from the list, so the answer must take the name from the
        // edit field.
        d->findChild<QFontComboBox*>(QStringLiteral("family"))->setEditText(QStringLiteral("DejaVu Serif"));
        d->accept();
    }, &seen);
    const FontAnswer a = fontDialog(r);
    ASSERT_TRUE(seen);
    EXPECT_EQ(shown.name, u"Liberation Sans");
    EXPECT_EQ(shown.size, 12);
    EXPECT_TRUE(shown.bold);
    EXPECT_EQ(shown.colour, rgb(128, 0, 0));
    EXPECT_EQ(shown.charset, 204);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.font.name, u"DejaVu Serif");
    EXPECT_EQ(a.font.size, 10);
    EXPECT_FALSE(a.font.bold);
    EXPECT_TRUE(a.font.italic);
    EXPECT_TRUE(a.font.underline);
    EXPECT_TRUE(a.font.strikeout);
    EXPECT_EQ(a.font.colour, rgb(0, 0, 255));
    EXPECT_EQ(a.font.charset, 0);
}

TEST(FontDialogReal, WithoutEffectsHidesThemAndKeepsTheCallersValues)
{
    FontRequest r;
    r.font = {QStringLiteral("Liberation Sans"), 9, false, false, true, false, rgb(1, 2, 3), 0};
    r.flags = 0;
    bool seen = false;
    bool underlineShown = true;
    onNextDialog<FontDialog>([&](FontDialog* d) {
        auto* u = d->findChild<QCheckBox*>(QStringLiteral("underline"));
        // Asks whether the box would show within the dialog, which tells a deliberately hidden box
        // from one whose parent is not visible yet.
        underlineShown = u->isVisibleTo(d);
        // Clears the hidden box on purpose: the answer must still be underlined, so without
        // effects that value has to come from the request.
        u->setChecked(false);
        d->accept();
    }, &seen);
    const FontAnswer a = fontDialog(r);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(underlineShown);
    ASSERT_TRUE(a.ok);
    EXPECT_TRUE(a.font.underline);
    EXPECT_EQ(a.font.colour, rgb(1, 2, 3));

    onNextDialog<FontDialog>([](FontDialog* d) { d->reject(); }, &seen);
    EXPECT_FALSE(fontDialog(r).ok);
}

TEST(FontDialogReal, AColourOutsideTheListIsKept)
{
    FontSpec f{QStringLiteral("Liberation Sans"), 9, false, false, false, false, rgb(12, 34, 56), 0};
    // Built but never shown, so the result is simply what the constructor put into the controls
    // and font() reads back.
    FontDialog d(f, true);
    EXPECT_EQ(d.font().colour, rgb(12, 34, 56));
    EXPECT_EQ(d.font().charset, 0);
}

TEST(ResolvedFamily, GivesTheFaceAFontReallyGets)
{
    EXPECT_TRUE(resolvedFamily(QString()).isEmpty());
    EXPECT_EQ(resolvedFamily(QStringLiteral("DejaVu Serif")), u"DejaVu Serif");
    // Which face replaces the alias depends on the fonts installed, so only a non-empty result is
    // required.
    EXPECT_FALSE(resolvedFamily(QStringLiteral("Arial")).isEmpty()); // an alias resolves to a real face
}
