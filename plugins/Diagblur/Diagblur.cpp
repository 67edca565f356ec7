// The plug-in file Diagblur.pgs: the class Diagblur.Data, which filters at once, without a
// dialog.
#include "plugins/Diagblur/DiagblurFilter.h"
#include "plugins/frame/PlugData.h"

namespace diagblur {
namespace {

const frame::ClassInfo& classOf()
{
    static const frame::ClassInfo cls{QStringLiteral("Diagblur"),
                                      {frame::textMember(QStringLiteral("Размытие")),
                                       frame::runMember([](HDC hdc, int w, int h, std::int32_t, std::int32_t) {
                                           Filter(hdc, w, h);
                                           return true;
                                       })}};
    return cls;
}

} // namespace
} // namespace diagblur

GRABBO_PLUGIN_ENTRIES(diagblur::classOf)
