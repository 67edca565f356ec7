// A test plug-in whose registration entry takes its time: it waits until the file named by
// $PLUG_SLOW_GO exists (at most 30 s), then writes "done" to $PLUG_SLOW_DONE and ends.
// Its unregistration entry fails.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) std::int32_t DllRegisterServer()
{
    const char* go = std::getenv("PLUG_SLOW_GO");
    const char* done = std::getenv("PLUG_SLOW_DONE");
    for (int i = 0; i < 3000 && go && ::access(go, F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done) {
        if (std::FILE* f = std::fopen(done, "w")) {
            std::fputs("done", f);
            std::fclose(f);
        }
    }
    return 0;
}

extern "C" __attribute__((visibility("default"))) std::int32_t DllUnregisterServer()
{
    return static_cast<std::int32_t>(0x80004005u); // E_FAIL
}
