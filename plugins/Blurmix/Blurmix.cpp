// The plug-in file Blurmix.pgs: the class Blurmix.Data and its dialog.
#include "plugins/Blurmix/BlurmixFilter.h"
#include "plugins/frame/PlugData.h"
#include "plugins/frame/PluginForm.h"

#include "platform/forms/DigitFilter.h"

#include <QLabel>
#include <QLineEdit>

namespace blurmix {
namespace {

const QString kTitle = QStringLiteral("Размытие");

frame::PlugState g_state;

class frmPlugin final : public frame::PluginForm {
public:
    explicit frmPlugin(frame::PlugState& s) : PluginForm(s, kTitle, 4125, 1185, QStringLiteral("OK")) {}

    QLineEdit* povt = nullptr;

protected:
    void buildControls() override
    {
        place(new QLabel(QStringLiteral("Повторить размытие:"), this), 120, 180, 2100, 255);
        povt = new QLineEdit(QStringLiteral("10"), this);
        povt->setObjectName(QStringLiteral("povt"));
        forms::setDigitsOnly(povt, 5);
        place(povt, 2280, 150, 840, 300);
        place(new QLabel(QStringLiteral("раз"), this), 3240, 180, 600, 255);
        placeButtons(1440, 660);
    }

    void runFilter() override
    {
        const int n = numberIn(povt);
        Filter(state().plugHDC, state().plugW, state().plugH, n, hooks());
    }
};

const frame::ClassInfo& classOf()
{
    static const frame::ClassInfo cls{QStringLiteral("Blurmix"), {frame::textMember(kTitle), frame::dialogRun<frmPlugin>(g_state)}};
    return cls;
}

} // namespace
} // namespace blurmix

GRABBO_PLUGIN_ENTRIES(blurmix::classOf)
