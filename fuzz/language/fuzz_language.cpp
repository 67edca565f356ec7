// The language file's reader on any content: ReadTextFile's decoding by the character set the
// file names, the split into lines, the window headers and the texts by number with their
// offsets, and the character set applied to a window. The first two bytes choose the section
// offset of the text lookups.
#include "base/modLanguage.h"
#include "platform/forms/MsgBox.h"

#include "fuzz/FuzzFile.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstdlib>
#include <limits>

namespace {
int g_boxes = 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    qputenv("GRABBO_HOME", QFile::encodeName(fuzzfile::folder()));
    forms::setMsgBoxHandler([](const forms::MsgBoxCall&) { ++g_boxes; return 0; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfile::write(QStringLiteral("Fuzz.lng"), data, size);
    modLanguage::resetLanguage();
    modLanguage::langFile = QStringLiteral("Fuzz.lng");
    g_boxes = 0;
    modLanguage::LoadLanguage();
    if (!modLanguage::LngLoaded || g_boxes != 0) std::abort(); // a readable file always loads
    const int lines = static_cast<int>(modLanguage::LngLines.size());

    // Every window header after the file's head (the last of equal ones is found), and one
    // that is not there.
    for (int i = 8; i < lines; ++i) {
        const QString& line = modLanguage::LngLines.at(i);
        if (!line.startsWith(QStringLiteral("{%")) || !line.endsWith(QStringLiteral("%}")) || line.size() < 4) continue;
        const vb::Long at = modLanguage::LngFormIndex(line.mid(2, line.size() - 4));
        if (at < i - 8 || at + 8 >= lines || modLanguage::LngLines.at(at + 8) != line) std::abort();
    }
    if (modLanguage::LngFormIndex(QStringLiteral("\x01none")) != 0) std::abort();

    const vb::Long offset = size >= 2 ? static_cast<int16_t>(data[0] | data[1] << 8) : 0;
    const vb::Integer numbers[] = {-9, -8, 0, 1, 105, 106, std::numeric_limits<vb::Integer>::max(),
                                   std::numeric_limits<vb::Integer>::min()};
    for (const vb::Long section : {vb::Long(0), offset, std::numeric_limits<vb::Long>::max(), std::numeric_limits<vb::Long>::min()}) {
        for (const vb::Integer n : numbers) {
            const int boxes = g_boxes;
            const QString text = modLanguage::LngText(n, section);
            const long long index = static_cast<long long>(section) + n + 8;
            const bool inside = index >= 0 && index < lines && n + 8 <= std::numeric_limits<vb::Integer>::max();
            if (inside) {
                QString want = modLanguage::LngLines.at(static_cast<int>(index));
                want.replace(QChar(127), QStringLiteral("\r\n"));
                if (text != want || g_boxes != boxes) std::abort();
            } else if (!text.isEmpty() || g_boxes > 1) {
                std::abort(); // nothing, and the error box once a run
            }
        }
    }

    QWidget window;
    QLabel label(&window);
    modLanguage::LngApplyFont(&window);
    return 0;
}
