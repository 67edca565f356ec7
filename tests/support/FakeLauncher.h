#pragma once
// Records every program the shell layer would start, and starts nothing. Installed for its
// life; `result` is what each start reports.
#include "platform/shell/Shell.h"

#include <vector>

namespace testing_support {

class FakeLauncher : public shell::Launcher {
public:
    struct Call {
        QString program;
        QStringList args;
        QString workDir;
    };
    FakeLauncher() { shell::setLauncher(this); }
    ~FakeLauncher() override { shell::setLauncher(nullptr); }
    FakeLauncher(const FakeLauncher&) = delete;
    FakeLauncher& operator=(const FakeLauncher&) = delete;

    bool startDetached(const QString& program, const QStringList& args, const QString& workDir) override
    {
        calls.push_back(Call{program, args, workDir});
        return result;
    }

    std::vector<Call> calls;
    bool result = true;
};

} // namespace testing_support
