// A test plug-in whose registration entries register and unregister its class
// "PlugRegister.Data" in the registry store, as a real plug-in does.
#include "platform/com/SelfRegistration.h"

namespace {
int anchor;
}

extern "C" __attribute__((visibility("default"))) com::HRESULT DllRegisterServer()
{
    return com::registerClass(QStringLiteral("PlugRegister.Data"), com::libraryPathOf(&anchor),
                              QStringLiteral("Test plug-in"));
}

extern "C" __attribute__((visibility("default"))) com::HRESULT DllUnregisterServer()
{
    return com::unregisterClass(QStringLiteral("PlugRegister.Data"));
}
