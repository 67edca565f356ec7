#include "platform/forms/MsgBox.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace forms {

namespace {

MsgBoxHandler& handler()
{
    static MsgBoxHandler h;
    return h;
}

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

int MsgBox(const QString& prompt, int style, const QString& title)
{
    MsgBoxCall call{prompt, style, title.isNull() ? QString::fromUtf16(kAppTitle) : title};
    if (handler()) return handler()(call);

    const ButtonSet set = buttonSet(call.buttons());
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(call.title);
    box.setText(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (call.icon()) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    QMessageBox::StandardButtons all;
    for (int i = 0; i < set.count; ++i) all |= set.buttons[i];
    box.setStandardButtons(all);
    const int def = std::min(call.defaultButton(), set.count - 1);
    box.setDefaultButton(set.buttons[def]);
    // Esc and the close box: Cancel where there is one, OK on a box with OK alone.
    if (all & QMessageBox::Cancel) box.setEscapeButton(QMessageBox::Cancel);
    else if (set.count == 1) box.setEscapeButton(set.buttons[0]);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (int i = 0; i < set.count; ++i)
        if (set.buttons[i] == clicked) return set.results[i];
    return (all & QMessageBox::Cancel) ? vbCancel : set.results[0];
}

bool installTranslations(QApplication& app, const QLocale& locale)
{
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
