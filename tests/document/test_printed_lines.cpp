// The lines the text tool prints of its box's text: each ends at a line break, and a text
// that begins with one loses that empty first line.
#include "document/frmRis.h"

#include <gtest/gtest.h>

TEST(PrintedLines, EachLineEndsAtABreakAndALeadingBreakIsLost)
{
    const QString crlf = QStringLiteral("\r\n");
    struct Case {
        QString box;
        QStringList lines;
    };
    const Case cases[] = {
        {QStringLiteral("abc"), {QStringLiteral("abc")}},
        {QString(), {}},
        {crlf + QStringLiteral("abc"), {QStringLiteral("abc")}},
        {QStringLiteral("a") + crlf + crlf + QStringLiteral("b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a") + crlf, {QStringLiteral("a"), QString()}},
        {crlf, {QString()}},
        {crlf + crlf + QStringLiteral("x y"), {QString(), QStringLiteral("x y")}},
    };
    for (const Case& c : cases) EXPECT_EQ(document::PrintedLines(c.box + crlf), c.lines) << c.box.toStdString();
}
