// Message boxes: the fake records and answers; the real box maps buttons, default and results
// and speaks the system's language.
#include "platform/forms/MsgBox.h"
#include "tests/support/FakeMsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace forms;

TEST(MsgBoxFake, RecordsEveryBoxAndAnswersFromTheScript)
{
    testing_support::FakeMsgBox fake;
    fake.answer({vbNo});
    EXPECT_EQ(MsgBox(QStringLiteral("Q?"), vbYesNoCancel | vbQuestion | vbDefaultButton2, QStringLiteral("T")), vbNo);
    EXPECT_EQ(MsgBox(QStringLiteral("Again?"), vbYesNo | vbDefaultButton2), vbNo); // default button
    EXPECT_EQ(MsgBox(QStringLiteral("Hi")), vbOK);
    ASSERT_EQ(fake.count(), 3u);
    EXPECT_EQ(fake.calls()[0].buttons(), vbYesNoCancel);
    EXPECT_EQ(fake.calls()[0].icon(), vbQuestion);
    EXPECT_EQ(fake.calls()[0].defaultButton(), 1);
    EXPECT_EQ(fake.calls()[0].title, u"T");
    EXPECT_EQ(fake.calls()[2].title, u"Grabbo!"); // no title given
}

namespace {

struct Seen {
    QStringList buttons;
    QString defaultText;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Presses `press` (or Esc when empty) on the next box that opens, noting what it shows.
void pressOnNextBox(Seen& seen, QString press)
{
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text().remove(u'&');
        if (box->defaultButton()) seen.defaultText = box->defaultButton()->text().remove(u'&');
        seen.text = box->text();
        seen.icon = box->icon();
        if (press.isEmpty()) {
            box->reject();
            return;
        }
        for (QAbstractButton* b : box->buttons())
            if (b->text().remove(u'&') == press) b->click();
    });
}

} // namespace

TEST(MsgBoxReal, ButtonsDefaultsAndResultsInRussian)
{
    ASSERT_TRUE(installTranslations(*qApp, QLocale(QLocale::Russian, QLocale::Russia)));
    Seen seen;
    pressOnNextBox(seen, QStringLiteral("Нет"));
    EXPECT_EQ(MsgBox(QStringLiteral("Сохранить?\r\nСейчас"), vbYesNoCancel | vbQuestion | vbDefaultButton2), vbNo);
    EXPECT_TRUE(seen.buttons.contains(QStringLiteral("Да")));
    EXPECT_TRUE(seen.buttons.contains(QStringLiteral("Отмена")));
    EXPECT_EQ(seen.defaultText, u"Нет");
    EXPECT_EQ(seen.text, u"Сохранить?\nСейчас");
    EXPECT_EQ(seen.icon, QMessageBox::Question);

    Seen esc;
    pressOnNextBox(esc, QString());
    EXPECT_EQ(MsgBox(QStringLiteral("x"), vbYesNoCancel), vbCancel); // the close box is Cancel

    Seen ok;
    pressOnNextBox(ok, QString());
    EXPECT_EQ(MsgBox(QStringLiteral("x"), vbOKOnly | vbCritical), vbOK);
    EXPECT_EQ(ok.icon, QMessageBox::Critical);
    EXPECT_EQ(ok.buttons.size(), 1);
}
