// A test plug-in on the plug-in frame. Its project name comes from the build (PLUG_PROJECT):
// the class is "<project>.Data". Its registration entries count their runs in the registry
// store (HKEY_CURRENT_USER "Software\GrabboTest\<project>", values "registered" and
// "unregistered"). With PLUG_TEXT_FAILS its Text raises. With PLUG_SLOW_REGISTRATION its
// registration entry, once counted, waits until the file named by $PLUG_SLOW_GO exists (at
// most 30 s) and then registers nothing.
//
// Members beyond Text and Run:
//   Configure(mode): forgets the last arguments; how Run behaves from now on: "true" (paints the pattern, returns True,
//     the default), "false" (paints it, returns False), "raise" (raises error 5 with its own
//     text), "spin" (runs an event loop for 150 ms first, then as "true");
//   LastArgs: what the last Run got: "w h clr1 clr2 bitmapWidth bitmapHeight pixel(0,0)".
#include "plugins/frame/PlugData.h"

#include "platform/registry/Registry.h"
#include "platform/runtime/RuntimeError.h"

#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

namespace {

const QString kProject = QStringLiteral(PLUG_PROJECT);

QString g_mode = QStringLiteral("true");
QString g_lastArgs;

void count(const QString& what)
{
    using namespace registry;
    const QString key = QStringLiteral("Software\\GrabboTest\\") + kProject;
    transact([&](Editor& e) {
        const auto v = e.queryValue(HKEY_CURRENT_USER, key, what);
        const int n = v ? QString::fromUtf8(v->data).toInt() : 0;
        e.setValue(HKEY_CURRENT_USER, key, what, sz(QString::number(n + 1)));
        return true;
    });
}

// The pattern a run paints: every pixel a colour of its own place.
COLORREF patternAt(int x, int y) { return RGB(7 * x + 1, 11 * y + 2, 99); }

bool run(HDC hDc, int w, int h, std::int32_t c1, std::int32_t c2)
{
    BITMAP bm{};
    GetObject(GetCurrentObject(hDc, OBJ_BITMAP), sizeof bm, &bm);
    g_lastArgs = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(w).arg(h).arg(c1).arg(c2).arg(bm.bmWidth).arg(bm.bmHeight).arg(GetPixel(hDc, 0, 0));
    if (g_mode == QLatin1String("raise")) throw vb::RuntimeError(5, QStringLiteral("Фильтр не сработал"), QStringLiteral("TestFilter"));
    if (g_mode == QLatin1String("spin")) {
        QEventLoop loop;
        QTimer::singleShot(150, &loop, &QEventLoop::quit);
        loop.exec();
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(hDc, x, y, patternAt(x, y));
    return g_mode != QLatin1String("false");
}

const frame::ClassInfo& classOf()
{
    static const frame::ClassInfo cls{
        kProject,
        {
#ifdef PLUG_TEXT_FAILS
            {QStringLiteral("Text"), frame::Member::Property, 0,
             [](const frame::Args&) -> com::Variant { throw vb::RuntimeError(5, QStringLiteral("Нет подписи")); }},
#else
            frame::textMember(QStringLiteral("Фильтр ") + kProject),
#endif
            frame::runMember(run),
            {QStringLiteral("Configure"), frame::Member::Method, 1,
             [](const frame::Args& a) {
                 g_mode = a[0].toString();
                 g_lastArgs.clear();
                 return com::Variant();
             }},
            {QStringLiteral("LastArgs"), frame::Member::Property, 0,
             [](const frame::Args&) { return com::Variant::string(g_lastArgs); }},
        }};
    return cls;
}

} // namespace

GRABBO_PLUGIN_EXPORT std::int32_t DllRegisterServer()
{
    count(QStringLiteral("registered"));
#ifdef PLUG_SLOW_REGISTRATION
    const QByteArray go = qgetenv("PLUG_SLOW_GO");
    for (int i = 0; i < 3000 && !go.isEmpty() && !QFile::exists(QFile::decodeName(go)); ++i) QThread::msleep(10);
    return COM_E_FAIL;
#else
    return frame::registerServer(&classOf);
#endif
}

GRABBO_PLUGIN_EXPORT std::int32_t DllUnregisterServer()
{
    count(QStringLiteral("unregistered"));
    return frame::unregisterServer(&classOf);
}

GRABBO_PLUGIN_EXPORT std::int32_t DllGetClassObject(const char* progId, ComObject** object)
{
    return frame::getClassObject(&classOf, progId, object);
}

GRABBO_PLUGIN_EXPORT std::int32_t DllCanUnloadNow() { return frame::canUnloadNow(); }
