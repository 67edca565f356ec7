#pragma once
// The class `Data` of a plug-in file on the C ABI of platform/com/Dispatch.h, and the four
// entries every plug-in file exports.
//
// A plug-in describes its class once (its project name, which makes the ProgID
// "<project>.Data", and its members in slot order) and puts GRABBO_PLUGIN_ENTRIES(classOf)
// into one of its files, classOf being a function that returns the description (a
// reference to a static object). Nothing else
// of the file is exported.
//
// No exception leaves an entry or a member: a member that throws answers with the error's
// number, description and source, which the program raises again on its side.
#include "platform/com/Dispatch.h"
#include "platform/com/Object.h"
#include "platform/gdi/gdi.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace frame {

using Args = std::vector<com::Variant>;

struct Member {
    enum Kind { Property, Method };
    QString name;
    Kind kind = Method;
    int argCount = 0;
    std::function<com::Variant(const Args&)> body;
};

struct ClassInfo {
    QString project;             // "Colors": the class is "Colors.Data"
    std::vector<Member> members; // in slot order
    QString progId() const { return project + QStringLiteral(".Data"); }
};

// The two members of a filter's class: `Text`, a read-only caption, and
// `Run(hDc, w, h, Clr1, Clr2)`, a Boolean. The arguments come as copies.
using RunBody = std::function<bool(HDC hDc, int w, int h, std::int32_t clr1, std::int32_t clr2)>;
Member textMember(const QString& text);
Member runMember(RunBody body);

// What the entries do. The library's own file is found from an address inside it (the
// frame is linked into each plug-in file), stored as an absolute path.
using ClassOf = const ClassInfo& (*)();
std::int32_t registerServer(ClassOf classOf);
std::int32_t unregisterServer(ClassOf classOf);
std::int32_t getClassObject(ClassOf classOf, const char* progId, ComObject** object);
std::int32_t canUnloadNow();
// The number of objects of this file that live.
int liveObjects();

} // namespace frame

#define GRABBO_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

#define GRABBO_PLUGIN_ENTRIES(classOf)                                                                                 \
    GRABBO_PLUGIN_EXPORT std::int32_t DllRegisterServer() { return frame::registerServer(&classOf); }                  \
    GRABBO_PLUGIN_EXPORT std::int32_t DllUnregisterServer() { return frame::unregisterServer(&classOf); }              \
    GRABBO_PLUGIN_EXPORT std::int32_t DllGetClassObject(const char* progId, ComObject** object)                         \
    {                                                                                                                  \
        return frame::getClassObject(&classOf, progId, object);                                                       \
    }                                                                                                                  \
    GRABBO_PLUGIN_EXPORT std::int32_t DllCanUnloadNow() { return frame::canUnloadNow(); }
