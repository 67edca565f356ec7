#pragma once
// frmOptions: the options window (Windows menu, F3). Four pages chosen by the buttons at its
// left: the general options, the toolbars, the five sounds and the language files. Apply
// writes every option of the window to the settings file and has the main window apply them
// (subOpcChange); the file is the only channel between the two. The language page switches
// the program to another language file by closing the main window and starting the program
// again.
//
// The window is loaded each time it is shown and unloaded by OK, Cancel, its close box or
// the language switch; its state lives only while it is loaded.
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/runtime/VbTypes.h"

#include <QPointer>
#include <QStringList>
#include <array>
#include <memory>

class Main;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
namespace controls {
class TarvelinBtn;
class picLogo;
} // namespace controls

class frmOptions : public forms::Form {
public:
    explicit frmOptions(Main& owner, QWidget* parent = nullptr);
    ~frmOptions() override;

    // The texts of the language section "frmOptions", 1 to 37 in order.
    void mkFace();

    // ---- controls -------------------------------------------------------------------------
    controls::picLogo* picLogo1();
    QToolButton* optTip(int i);        // 0 general, 1 toolbars, 2 sounds, 3 languages
    QGroupBox* page(int i);            // Osn, pan, Sound, Lang
    // The check boxes in the order Apply writes them (kCheckKeys).
    static constexpr int kChecks = 13;
    QCheckBox* check(int i);
    QCheckBox* clrsShow() { return check(0); }
    QCheckBox* Svorach() { return check(1); }
    QCheckBox* SecMiliSec() { return check(2); }
    QCheckBox* StatusBar() { return check(3); }
    QCheckBox* chkFile() { return check(4); }
    QCheckBox* chkEdit() { return check(5); }
    QCheckBox* chkZadergka() { return check(6); }
    QCheckBox* chkCapture() { return check(7); }
    QCheckBox* chkPicture() { return check(8); }
    QCheckBox* PSDMsg() { return check(9); }
    QCheckBox* chkRest() { return check(10); }
    QCheckBox* chkCur() { return check(11); }
    QCheckBox* chkAddToMenu() { return check(12); }
    QLabel* Label1();
    QLineEdit* txtKolvoRec();
    QLabel* LabInfo(int i);
    QLineEdit* txtFile(int i);
    QPushButton* btnSel(int i);
    QPushButton* btnPl(int i);
    QPushButton* btnStop(int i);
    QListWidget* L();
    QPlainTextEdit* txtInf();
    QLabel* lblLangNow();
    QPushButton* btnSetLang();
    controls::TarvelinBtn* btnOK();
    controls::TarvelinBtn* btnCancel();
    controls::TarvelinBtn* btnApply();
    forms::Timer& Timer1() { return timer1_; }

    // The settings keys of the check boxes, in the order Apply writes them.
    static const std::array<const char*, kChecks> kCheckKeys;

    // A check box's value as the runtime has it: 0 clear, 1 ticked, 2 greyed. Another number
    // is refused with error 380 and the box stays as it was.
    static void setCheckValue(QCheckBox& box, vb::Integer value);
    static vb::Integer checkValue(const QCheckBox& box);

    // The name under which a language file is listed: its text from the 10th character to the
    // first CR LF found from there, trimmed of blanks; the whole text trimmed when there is
    // no such CR LF.
    static QString displayName(const QString& fileText);

    // ---- window state -------------------------------------------------------------------------
    QStringList langFiles;   // parallel to L, with one spare entry at the end
    vb::Integer tabPage = 0; // the page Ctrl+Tab chose last
    vb::Long langSection = 0;

    // ---- event handlers -----------------------------------------------------------------------
    void optTip_Click(int index);
    void btnSel_Click(int index);
    void btnPl_Click(int index);
    void btnStop_Click(int index);
    void L_Click();
    void btnSetLang_Click();
    void btnApply_Click();
    void btnOK_Click();
    void btnCancel_Click();
    void Timer1_Timer();
    void txtKolvoRec_KeyPress(int& KeyAscii);

protected:
    void InitializeComponent() override;
    void ReleaseComponent() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Ui;
    void loadSettings();
    void listLanguages();
    void layoutGeneralPage();
    void setRecentText(const QString& text);
    // The language switch, after the question: false when the main window stayed open.
    bool switchLanguage(const QString& file);

    Main& main_;
    std::unique_ptr<Ui> ui_;
    forms::Timer timer1_{1, false};
};
