// New and Set size of the main window through the real new-image dialog (shown modally,
// answered from inside its own event loop): New makes its document in the main window, in the
// slot the command gave out; Set size works on the picture it was opened on.
#include "document/frmCreateNew.h"

#include "controls/TarvelinBtn.h"
#include "document/PictureParams.h"
#include "tests/support/LoadedMain.h"
#include "tests/support/Pump.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using testing_support::LoadedMain;

class NewDialogInMain : public LoadedMain {
protected:
    // Answers the dialog the command is about to show, from inside its modal loop.
    void answer(std::function<void(document::frmCreateNew&)> act)
    {
        QTimer::singleShot(0, [this, act] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<document::frmCreateNew*>(w); d && d->isVisible()) {
                    answered = true;
                    act(*d);
                    return;
                }
        });
    }
    static void fill(document::frmCreateNew& d, const char* w, const char* h)
    {
        d.cX()->setText(QString::fromLatin1(w));
        d.cY()->setText(QString::fromLatin1(h));
    }
    bool answered = false;
};

TEST_F(NewDialogInMain, NewMakesItsDocumentInTheMainWindow)
{
    Main& main = load();
    answer([](document::frmCreateNew& d) {
        fill(d, "30", "20");
        QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    });
    const int before = main.DocTop();
    main.mNew_Click();
    ASSERT_TRUE(answered);
    ASSERT_EQ(main.DocTop(), before + 1);
    document::frmRis* doc = main.docs().at(size_t(main.DocTop()));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->im().Image().size(), QSize(30, 20));
    EXPECT_EQ(main.ActiveDocument(), doc);
    EXPECT_FALSE(doc->bIsEdit);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(NewDialogInMain, SetSizeStretchesTheActivePicture)
{
    Main& main = load();
    document::frmRis* doc = addDocument(40, 30);
    answer([](document::frmCreateNew& d) {
        EXPECT_EQ(d.cX()->text(), QStringLiteral("40"));
        fill(d, "20", "15");
        d.chkScale()->setChecked(true);
        QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    });
    main.mRazm_Click();
    ASSERT_TRUE(answered);
    EXPECT_EQ(doc->im().Image().size(), QSize(20, 15));
    EXPECT_TRUE(doc->bIsEdit);
}

} // namespace
