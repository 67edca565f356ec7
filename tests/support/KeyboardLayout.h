#pragma once
// The X server's keyboard layout and held keys put back on every way out of a test (an
// ASSERT that fails included), so that later tests on the shared server start from the same.
#include "tests/support/Tools.h"

#include <QString>
#include <QStringList>

namespace testing_support {

// The layout as `setxkbmap -query` gives it ("us", "us,ru"), empty when it cannot be read.
inline QString keyboardLayout()
{
    const ToolRun r = runTool(QStringLiteral("setxkbmap"), {QStringLiteral("-query")});
    if (!r.ok()) return {};
    for (const QString& line : QString::fromUtf8(r.out).split(u'\n'))
        if (line.startsWith(QLatin1String("layout:"))) return line.mid(7).trimmed();
    return {};
}

class KeptKeyboardLayout {
public:
    KeptKeyboardLayout() : layout_(keyboardLayout()) {}
    ~KeptKeyboardLayout()
    {
        runTool(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layout_.isEmpty() ? QStringLiteral("us") : layout_});
    }
    KeptKeyboardLayout(const KeptKeyboardLayout&) = delete;
    KeptKeyboardLayout& operator=(const KeptKeyboardLayout&) = delete;
    const QString& layout() const { return layout_; }

private:
    QString layout_;
};

// Releases the keys (xdotool names, "ctrl+shift+f") when it goes, whatever happened between.
class HeldKeys {
public:
    explicit HeldKeys(QString keys) : keys_(std::move(keys)) {}
    ~HeldKeys() { release(); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;
    bool press() { return runTool(QStringLiteral("xdotool"), {QStringLiteral("keydown"), keys_}).ok(); }
    bool release() { return runTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), keys_}).ok(); }

private:
    QString keys_;
};

} // namespace testing_support
