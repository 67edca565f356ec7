// The plug-in file Colors.pgs: the class Colors.Data and its dialog.
#include "plugins/Colors/ColorsFilter.h"
#include "plugins/frame/PlugData.h"
#include "plugins/frame/PluginForm.h"


#include <QLabel>
#include <QScrollBar>

#include <array>

namespace colors {
namespace {

const QString kTitle = QStringLiteral("Изменение отношения цветов");

frame::PlugState g_state;

class frmPlugin final : public frame::PluginForm {
public:
    explicit frmPlugin(frame::PlugState& s) : PluginForm(s, kTitle, 4695, 1740) {}

    std::array<QScrollBar*, 3> HRGB{};
    std::array<QLabel*, 3> lablRGB{};

protected:
    void buildControls() override
    {
        static const char16_t* const names[3] = {u"Красный", u"Зелёный", u"Синий"};
        for (int i = 0; i < 3; ++i) {
            const int top = 120 + 360 * i;
            auto* name = new QLabel(QString::fromUtf16(names[i]), this);
            place(name, 120, top, 900, 255);
            HRGB[i] = new QScrollBar(Qt::Horizontal, this);
            HRGB[i]->setObjectName(QStringLiteral("HRGB%1").arg(i));
            HRGB[i]->setRange(0, 200);
            HRGB[i]->setValue(100);
            place(HRGB[i], 1080, top, 2760, 255);
            lablRGB[i] = new QLabel(QStringLiteral("100%"), this);
            lablRGB[i]->setObjectName(QStringLiteral("lablRGB%1").arg(i));
            place(lablRGB[i], 3960, top, 660, 255);
            QObject::connect(HRGB[i], &QScrollBar::valueChanged, this,
                             [this, i](int v) { lablRGB[i]->setText(QString::number(v) + u'%'); });
        }
        placeButtons(2040, 1230);
    }

    void runFilter() override
    {
        const frame::PlugState& s = state();
        Filter(s.plugHDC, s.plugW, s.plugH, HRGB[0]->value(), HRGB[1]->value(), HRGB[2]->value(), hooks());
    }
};

const frame::ClassInfo& classOf()
{
    static const frame::ClassInfo cls{QStringLiteral("Colors"), {frame::textMember(kTitle), frame::dialogRun<frmPlugin>(g_state)}};
    return cls;
}

} // namespace
} // namespace colors

GRABBO_PLUGIN_ENTRIES(colors::classOf)
