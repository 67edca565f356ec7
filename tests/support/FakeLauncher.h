#pragma once
// Records every program the shell layer would start or run, and starts nothing. Installed for
// its life; `result` is what each detached start reports, `answer` what each run-and-wait
// gives back (by default: started, ended, exit status 0, no output).
#include "platform/shell/Shell.h"

#include <functional>
#include <vector>

namespace testing_support {

class FakeLauncher : public shell::Launcher {
public:
    struct Call {
        QString program;
        QStringList args;
        QString workDir;
    };
    struct Run {
        QString program;
        QStringList args;
        int timeoutMs = 0;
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
    shell::RunResult runAndWait(const QString& program, const QStringList& args, int timeoutMs) override
    {
        runs.push_back(Run{program, args, timeoutMs});
        if (answer) return answer(runs.back());
        return exited(0);
    }

    // What a program that ended by itself with `code` gives back.
    static shell::RunResult exited(int code, const QByteArray& output = {})
    {
        shell::RunResult r;
        r.started = r.finished = true;
        r.exitCode = code;
        r.output = output;
        return r;
    }

    std::vector<Call> calls;
    bool result = true;
    std::vector<Run> runs;
    std::function<shell::RunResult(const Run&)> answer;
};

} // namespace testing_support
