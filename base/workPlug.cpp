#include "base/workPlug.h"

#include "platform/com/SelfRegistration.h"
#include "platform/runtime/AppPath.h"

namespace workPlug {

QString AppDir()
{
    QString dir = vb::programFolder();
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

bool RegPlug(const QString& path, bool bRegister, int timeoutMs)
{
    com::HRESULT r = com::S_OK;
    const auto outcome = com::runSelfRegistration(path, bRegister, timeoutMs, &r);
    return outcome == com::RegistrationResult::Done && r >= 0;
}

} // namespace workPlug
