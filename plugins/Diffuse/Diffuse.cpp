// The plug-in file Diffuse.pgs: the class Diffuse.Data and its dialog.
#include "plugins/Diffuse/DiffuseFilter.h"
#include "plugins/frame/PlugData.h"
#include "plugins/frame/PluginForm.h"

#include "platform/forms/DigitFilter.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace diffuse {
namespace {

const QString kTitle = QStringLiteral("Диффузия");

frame::PlugState g_state;

class frmPlugin final : public frame::PluginForm {
public:
    explicit frmPlugin(frame::PlugState& s) : PluginForm(s, kTitle, 4125, 1695) {}

    QLineEdit* smesh = nullptr;
    QRadioButton* Sluch = nullptr;
    QRadioButton* Sverhu = nullptr;
    QRadioButton* Sprava = nullptr;

protected:
    void buildControls() override
    {
        place(new QLabel(QStringLiteral("Смещение точек:"), this), 120, 150, 1800, 255);
        smesh = new QLineEdit(QStringLiteral("10"), this);
        smesh->setObjectName(QStringLiteral("smesh"));
        forms::setDigitsOnly(smesh, 5);
        place(smesh, 1980, 120, 900, 300);
        auto option = [this](const char* name, const QString& caption, int top) {
            auto* b = new QRadioButton(caption, this);
            b->setObjectName(QString::fromLatin1(name));
            place(b, 120, top, 2040, 285);
            return b;
        };
        Sluch = option("Sluch", QStringLiteral("Случайно"), 540);
        Sverhu = option("Sverhu", QStringLiteral("Сверху вниз"), 840);
        Sprava = option("Sprava", QStringLiteral("С лева на право"), 1140);
        Sluch->setChecked(true);
        placeButtons(2160, 1200, 900);
    }

    void runFilter() override
    {
        const int m = numberIn(smesh);
        const Mode mode = Sverhu->isChecked() ? Mode::Sverhu : Sprava->isChecked() ? Mode::Sprava : Mode::Sluch;
        Filter(state().plugHDC, state().plugW, state().plugH, m, mode, hooks());
    }
};

const frame::ClassInfo& classOf()
{
    static const frame::ClassInfo cls{QStringLiteral("Diffuse"), {frame::textMember(kTitle), frame::dialogRun<frmPlugin>(g_state)}};
    return cls;
}

} // namespace
} // namespace diffuse

GRABBO_PLUGIN_ENTRIES(diffuse::classOf)
