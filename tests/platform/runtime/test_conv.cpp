/*
 * Pins the numeric rules of the vb runtime functions through small tables of inputs and exact
 * results. Calls that may raise run inside errorOf, which yields the error number, or 0 when the
 * call completes, so a limit and its accepted neighbour are checked in the same form. Two rounding
 * rules meet here: conversions and integer division send halves to the even neighbour, while
 * Format sends them away from zero. The tests share no state and can run in any order.
 */
#include "platform/runtime/Conv.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/Errors.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace vb;

namespace {

using testing_support::errorOf;

} // namespace

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    // -0.5 may come back as negative zero; EXPECT_EQ holds it equal to 0, so the sign of zero is
    // not pinned.
    const struct { double in, out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3},
    };
    for (auto c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(CInt(2.5), 2);
    EXPECT_EQ(CLng(-2.5), -2);
    EXPECT_EQ(CByte(254.5), 254);
    // 2.675 is 26.75 tenths, which is no half, so the result is 2.7 under either rounding rule.
    EXPECT_DOUBLE_EQ(Round(2.675, 1), 2.7);
}

TEST(Conversions, OverflowAndTypeMismatchRaiseTheirNumbers)
{
    EXPECT_EQ(errorOf([] { CInt(32767.5); }), 6); // rounds to 32768
    EXPECT_EQ(errorOf([] { CInt(32767.4); }), 0);
    EXPECT_EQ(errorOf([] { CInt(-32768.5); }), 0); // rounds to -32768
    EXPECT_EQ(errorOf([] { CInt(-32769.0); }), 6);
    // 2147483648 is 2^31, one above the largest Long.
    EXPECT_EQ(errorOf([] { CLng(2147483648.0); }), 6);
    EXPECT_EQ(errorOf([] { CByte(-1.0); }), 6);
    EXPECT_EQ(errorOf([] { CByte(255.5); }), 6);
    EXPECT_EQ(errorOf([] { CInt(QStringLiteral("abc")); }), 13);
    EXPECT_EQ(errorOf([] { CInt(QStringLiteral("12abc")); }), 13);
    EXPECT_EQ(errorOf([] { CInt(QString()); }), 13);
    // Text is read as a number first and checked for range after that, so it can fail with 6 as
    // well as 13.
    EXPECT_EQ(errorOf([] { CInt(QStringLiteral("40000")); }), 6);
    EXPECT_EQ(CInt(QStringLiteral("  12 ")), 12);
    EXPECT_EQ(CLng(QStringLiteral("&H1F")), 31);
    // Text takes the same half-to-even step: -7.5 lies between -7 and -8, and -8 is even.
    EXPECT_EQ(CLng(QStringLiteral("-7.5")), -8);
    EXPECT_EQ(CLng(QStringLiteral("1e3")), 1000);
}

TEST(Val, ReadsTheNumberAtTheStart)
{
    // Blanks, tabs and line ends are skipped even between digits, and reading stops at the first
    // character that cannot continue the number. An exponent without digits is dropped, so "1e" is
    // 1. Four hex digits are a signed 16-bit value: 65535 - 65536 = -1, while &H10000 needs more
    // bits and stays 65536.
    const struct { const char16_t* text; double value; } cases[] = {
        {u"  12abc", 12},     {u"&H1F", 31},   {u"1e3", 1000},  {u"", 0},        {u"abc", 0},
        {u"1 2 3", 123},      {u"-4.5x", -4.5}, {u"&HFFFF", -1}, {u"&H10000", 65536}, {u"&O17", 15},
        {u"3.25.7", 3.25},    {u"1e", 1},       {u"\t7\n8", 78}, {u".5", 0.5},    {u"2d2", 200},
    };
    for (auto c : cases) EXPECT_DOUBLE_EQ(Val(QString::fromUtf16(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(IsNumeric, AcceptsWhatTheCoercionAccepts)
{
    for (const char16_t* yes : {u"12", u" 12 ", u"-3.5", u"1e3", u"&H1F", u"+4"})
        EXPECT_TRUE(IsNumeric(QString::fromUtf16(yes))) << QString::fromUtf16(yes).toStdString();
    // "1 2" and "12abc" are refused here although Val reads a number from both.
    for (const char16_t* no : {u"", u"  ", u"12abc", u"abc", u"1 2", u"."})
        EXPECT_FALSE(IsNumeric(QString::fromUtf16(no))) << QString::fromUtf16(no).toStdString();
}

TEST(IntegerDivision, RoundsBothOperandsBeforeTruncating)
{
    // Dividing without rounding first would give 7 / 2.5 = 2.8 and so 2.
    EXPECT_EQ(IntDiv(7, 2.5), 3);     // 7 \ 2
    EXPECT_EQ(IntDiv(7.5, 2), 4);     // 8 \ 2
    EXPECT_EQ(IntDiv(-7, 2), -3);     // toward zero
    EXPECT_EQ(IntDiv(6.5, 3.5), 1);   // 6 \ 4
    // 0.4 rounds to 0, so the divisor becomes zero.
    EXPECT_EQ(errorOf([] { IntDiv(1, 0.4); }), 11);
    // The remainder takes the sign of the dividend: -7 = 3 * -2 - 1.
    EXPECT_EQ(Mod(-7, 3), -1);
    EXPECT_EQ(Int(-2.5), -3);
    EXPECT_EQ(Int(2.9), 2);
    EXPECT_EQ(Fix(-2.5), -2);
}

TEST(NumberText, PrintsAsTheRuntimeDoes)
{
    // The product is slightly below 29 in binary; cutting the text to 15 digits hides that.
    EXPECT_EQ(CStr(100 * 0.29), u"29");                       // a Double, 15 digits
    EXPECT_EQ(CStr(static_cast<Single>(100 * 0.29f)), u"29"); // a Single, 7 digits
    EXPECT_EQ(CStr(static_cast<Single>(3802.5f)), u"3802.5");
    EXPECT_EQ(CStr(static_cast<Single>(253.5f * 15)), u"3802.5");
    EXPECT_EQ(CStr(0.1 + 0.2), u"0.3");
    EXPECT_EQ(CStr(static_cast<Single>(1.0f / 3)), u"0.3333333");
    EXPECT_EQ(CStr(1.0 / 3), u"0.333333333333333");
    EXPECT_EQ(CStr(-1.5), u"-1.5");
    EXPECT_EQ(CStr(0.0), u"0");
    EXPECT_EQ(CStr(1e20), u"1E+20");
    EXPECT_EQ(CStr(static_cast<Single>(1e7f)), u"1E+07");
    EXPECT_EQ(CStr(123456789012345.0), u"123456789012345");
    EXPECT_EQ(CStr(1.5e-7), u"1.5E-07");
    EXPECT_EQ(CStr(0.0001), u"0.0001");
    // Str keeps a place for the sign, so a positive number starts with a space.
    EXPECT_EQ(Str(5.0), u" 5");
    EXPECT_EQ(Str(-5.0), u"-5");
    EXPECT_EQ(CStr(static_cast<Long>(-12)), u"-12");
}

TEST(Format, DigitPlaces)
{
    EXPECT_EQ(Format(42, QStringLiteral("#00000")), u"00042");
    EXPECT_EQ(Format(1234567, QStringLiteral("#00000")), u"1234567");
    EXPECT_EQ(Format(-42, QStringLiteral("#00000")), u"-00042");
    EXPECT_EQ(Format(3.14159, QStringLiteral("0.00")), u"3.14");
    EXPECT_EQ(Format(2.5, QStringLiteral("0")), u"3"); // Format rounds halves away from zero
    // A # prints no digit for a missing place, so there is no zero before the point.
    EXPECT_EQ(Format(0.5, QStringLiteral("#.##")), u".5");
    EXPECT_EQ(Format(1234567, QStringLiteral("#,##0")), u"1,234,567");
    EXPECT_EQ(Format(7, QStringLiteral("(#00)")), u"(07)");
}

TEST(Hex, WidthFollowsTheType)
{
    // In 16 bits -32 is 65536 - 32 = 65504, which is FFE0.
    EXPECT_EQ(Hex(static_cast<Integer>(-32)), u"FFE0");
    EXPECT_EQ(Hex(static_cast<Long>(-32)), u"FFFFFFE0");
    EXPECT_EQ(Hex(static_cast<Byte>(255)), u"FF");
    EXPECT_EQ(Hex(static_cast<Long>(0xFF00FF)), u"FF00FF");
    // A Double is rounded to a whole number first: 255.5 becomes 256, hex 100.
    EXPECT_EQ(Hex(255.5), u"100");
    EXPECT_EQ(errorOf([] { Hex(1e10); }), 6);
}
