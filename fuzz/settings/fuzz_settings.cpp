// The settings file's reader on any content. Keys are taken from the file's own lines (the
// text before each "•"); every value read before one write of another key reads the same
// after it, and the written value reads back.
#include "base/ModOPC.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/RuntimeError.h"

#include "fuzz/FuzzFile.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("GRABBO_HOME", QFile::encodeName(fuzzfile::folder()));
    ModOPC::resetSettingsPath();
    forms::setMsgBoxHandler([](const forms::MsgBoxCall&) { return 0; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfile::write(QStringLiteral("settings.opf"), data, size);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString fuzzKey = QStringLiteral("fuzz written key");
    std::vector<std::pair<QString, QString>> before;
    for (const QByteArray& line : bytes.split('\r')) {
        const int sep = line.indexOf('\x95');
        if (sep <= 0 || before.size() >= 16) continue;
        const QString key = vb::fromCp1251(line.left(sep));
        if (key.compare(fuzzKey, Qt::CaseInsensitive) == 0) continue;
        try {
            before.emplace_back(key, ModOPC::ReadOpt(key, QStringLiteral("\x01missing")));
        } catch (const vb::RuntimeError&) {
            std::abort(); // a readable file raises nothing
        }
    }
    try {
        ModOPC::WriteOpt(fuzzKey, QStringLiteral("value"));
    } catch (const vb::RuntimeError&) {
        std::abort();
    }
    if (ModOPC::ReadOpt(fuzzKey, QString()) != QStringLiteral("value")) std::abort();
    for (const auto& [key, value] : before)
        if (ModOPC::ReadOpt(key, QStringLiteral("\x01missing")) != value) std::abort();
    return 0;
}
