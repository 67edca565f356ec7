/*
 * Turns a numeric style into a modal QMessageBox and the pressed button back into a result number.
 * MsgBox packs its arguments into a MsgBoxCall and hands it to the installed handler if there is
 * one. Otherwise makeMsgBox builds the box, exec blocks until it closes, and the click is looked
 * up in the same ButtonSet the box was built from.
 */
#include "platform/forms/MsgBox.h"
#include "platform/forms/WindowFrame.h"

#include <QApplication>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTranslator>

#include <algorithm>
#include <memory>

namespace forms {

namespace {

// A function-local static is constructed at first use, whatever the initialisation order of other
// source files. It starts empty, which means real boxes.
MsgBoxHandler& handler()
{
    static MsgBoxHandler h;
    return h;
}

// buttons[i] and results[i] belong together, in the order in which the default button is counted.
// Only the first count entries are valid; the rest is padding.
struct ButtonSet {
    QMessageBox::StandardButton buttons[3];
    int results[3];
    int count;
};

ButtonSet buttonSet(int kind)
{
    using B = QMessageBox;
    switch (kind) {
    case vbOKCancel: return {{B::Ok, B::Cancel, B::NoButton}, {vbOK, vbCancel, 0}, 2};
    case vbAbortRetryIgnore: return {{B::Abort, B::Retry, B::Ignore}, {vbAbort, vbRetry, vbIgnore}, 3};
    case vbYesNoCancel: return {{B::Yes, B::No, B::Cancel}, {vbYes, vbNo, vbCancel}, 3};
    case vbYesNo: return {{B::Yes, B::No, B::NoButton}, {vbYes, vbNo, 0}, 2};
    case vbRetryCancel: return {{B::Retry, B::Cancel, B::NoButton}, {vbRetry, vbCancel, 0}, 2};
    default: return {{B::Ok, B::NoButton, B::NoButton}, {vbOK, 0, 0}, 1};
    }
}

} // namespace

void setMsgBoxHandler(MsgBoxHandler h) { handler() = std::move(h); }

std::unique_ptr<QMessageBox> makeMsgBox(const MsgBoxCall& call, QWidget* owner)
{
    const ButtonSet set = buttonSet(call.buttons());
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(call.title);
    box->setText(QString(call.prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (call.icon()) {
    case vbCritical: box->setIcon(QMessageBox::Critical); break;
    case vbQuestion: box->setIcon(QMessageBox::Question); break;
    case vbExclamation: box->setIcon(QMessageBox::Warning); break;
    case vbInformation: box->setIcon(QMessageBox::Information); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
    }
    QMessageBox::StandardButtons all;
    for (int i = 0; i < set.count; ++i) all |= set.buttons[i];
    box->setStandardButtons(all);
    // A default past the last button is clamped to it: vbYesNo + vbDefaultButton3 is 516, which
    // gives index 2, and min(2, 1) = 1 selects No.
    const int def = std::min(call.defaultButton(), set.count - 1);
    box->setDefaultButton(set.buttons[def]);
    // Esc and the close box: Cancel where there is one, OK on a box with OK alone.
    if (all & QMessageBox::Cancel) box->setEscapeButton(QMessageBox::Cancel);
    else if (set.count == 1) box->setEscapeButton(set.buttons[0]);
    // A fixed box with a title and a close box, at least as wide as its title: the box sizes
    // itself to its layout, so a row as wide as the title goes under the buttons.
    setFixedDialogFrame(box.get(), false);
    // rowCount() is one past the last row, so the spacer overlaps nothing. It spans all the
    // columns, with at least 1 as the span.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(call.title), 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(),
                      0, 1, std::max(1, grid->columnCount()));
    return box;
}

int MsgBox(const QString& prompt, int style, const QString& title)
{
    // A null title is replaced; an empty one that is not null stays empty.
    MsgBoxCall call{prompt, style, title.isNull() ? QString::fromUtf16(kAppTitle) : title};
    if (handler()) return handler()(call);

    const ButtonSet set = buttonSet(call.buttons());
    const std::unique_ptr<QMessageBox> box = makeMsgBox(call, QApplication::activeWindow());
    box->exec();
    // Without a clicked button this is NoButton, which matches none of the first count entries and
    // leads to the fallback at the end.
    const auto clicked = box->standardButton(box->clickedButton());
    QMessageBox::StandardButtons all;
    for (int i = 0; i < set.count; ++i) all |= set.buttons[i];
    for (int i = 0; i < set.count; ++i)
        if (set.buttons[i] == clicked) return set.results[i];
    return (all & QMessageBox::Cancel) ? vbCancel : set.results[0];
}

bool installTranslations(QApplication& app, const QLocale& locale)
{
    // The application owns the translator as its parent, because Qt keeps just a pointer to an
    // installed one.
    auto* tr = new QTranslator(&app);
    if (tr->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(tr);
        return true;
    }
    delete tr;
    return false;
}

} // namespace forms
