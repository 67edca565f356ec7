#pragma once
// Message boxes with the buttons, icons, default button and results of the original runtime,
// shown with QMessageBox. Tests replace the boxes with a handler that records each call and
// answers from a script (tests/support/FakeMsgBox.h).
#include <QString>
#include <functional>
#include <memory>

class QApplication;
class QLocale;
class QMessageBox;
class QWidget;

namespace forms {

enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbApplicationModal = 0,
    vbSystemModal = 4096,
};

enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct MsgBoxCall {
    QString prompt;
    int style = vbOKOnly;
    QString title;
    int buttons() const { return style & 7; }
    int icon() const { return style & 0x70; }
    int defaultButton() const { return (style >> 8) & 3; } // 0-based
};

using MsgBoxHandler = std::function<int(const MsgBoxCall&)>;

// The title used when a caller gives none.
inline constexpr const char16_t* kAppTitle = u"Grabbo!";

// Shows the box and returns the button pressed. The close box or Esc counts as Cancel where
// the box has one (OK for a box with only OK).
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());

// The box MsgBox shows for a call, not yet shown: a fixed dialog with a title and a close box
// only, at least as wide as its title needs.
std::unique_ptr<QMessageBox> makeMsgBox(const MsgBoxCall& call, QWidget* owner = nullptr);

// Replaces the real boxes; an empty handler restores them.
void setMsgBoxHandler(MsgBoxHandler handler);

// Loads Qt's own translations for the locale, so that standard buttons read "Да", "Нет",
// "Отмена" on a Russian system. Returns whether a translation was found.
bool installTranslations(QApplication& app, const QLocale& locale);

} // namespace forms
