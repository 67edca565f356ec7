// The plug-in file Button.pgs: the class Button.Data and its dialog.
#include "plugins/Button/ButtonFilter.h"
#include "plugins/frame/PlugData.h"
#include "plugins/frame/PluginForm.h"

#include "platform/forms/DigitFilter.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace button {
namespace {

frame::PlugState g_state;

class frmPlugin final : public frame::PluginForm {
public:
    explicit frmPlugin(frame::PlugState& s) : PluginForm(s, QStringLiteral("Преобразование в кнопку"), 4125, 1590) {}

    QLineEdit* shir = nullptr;
    QScrollBar* Hjark = nullptr;

protected:
    void buildControls() override
    {
        place(new QLabel(QStringLiteral("Ширина бордера:"), this), 120, 150, 1860, 255);
        shir = new QLineEdit(QStringLiteral("10"), this);
        shir->setObjectName(QStringLiteral("shir"));
        forms::setDigitsOnly(shir, 5);
        place(shir, 2040, 120, 900, 300);
        place(new QLabel(QStringLiteral("Яркость:"), this), 120, 570, 1000, 255);
        Hjark = new QScrollBar(Qt::Horizontal, this);
        Hjark->setObjectName(QStringLiteral("Hjark"));
        Hjark->setRange(1, 95);
        Hjark->setValue(50);
        place(Hjark, 1140, 570, 2820, 255);
        placeButtons(1440, 1080);
    }

    void runFilter() override
    {
        const int s = numberIn(shir);
        Filter(state().plugHDC, state().plugW, state().plugH, s, Hjark->value(), hooks());
    }
};

const frame::ClassInfo& classOf()
{
    static const frame::ClassInfo cls{QStringLiteral("Button"), {frame::textMember(QStringLiteral("Превратить в кнопку")), frame::dialogRun<frmPlugin>(g_state)}};
    return cls;
}

} // namespace
} // namespace button

GRABBO_PLUGIN_ENTRIES(button::classOf)
