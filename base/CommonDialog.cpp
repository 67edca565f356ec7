#include "base/CommonDialog.h"

#include "platform/forms/FontCharset.h"
#include "platform/gdi/GdiUser.h"
#include "platform/runtime/Random.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <cmath>

namespace CommonDialog {

vb::Integer FilterIndex = 0;
FontRecord FontResult;

namespace {

// The system colours (the drawing layer's table, which tests replace with gdi::setSysColors).
vb::Long sysColor(int index)
{
    return vb::Long(::GetSysColor(index));
}

// The custom-colour state of one ShowColor.
struct CustomState {
    vb::Long entries[16] = {};
    int count = 0;
    int index = 0;
};

vb::Long customColor(CustomState& s, int slot)
{
    if (slot == 0) {
        const vb::Long c = sysColor(s.index);
        s.entries[0] = c;
        s.count = 1;
        return c;
    }
    while (s.index <= 255) {
        const vb::Long c = sysColor(s.index);
        bool seen = false;
        for (int k = 0; k < s.count; ++k)
            if (s.entries[k] == c) seen = true;
        ++s.index;
        if (seen) continue;
        s.entries[slot] = c;
        ++s.count;
        return c;
    }
    // Fewer distinct system colours than slots: a colour from the generator, seeded from the
    // clock, so that two dialogs in the same second show the same colours.
    vb::Randomize();
    const double r = vb::Rnd(), g = vb::Rnd(), b = vb::Rnd();
    auto channel = [](double v) { return vb::Long(std::nearbyint(v * 255.0)); }; // halves to even
    return channel(r) | (channel(g) << 8) | (channel(b) << 16);
}

// The font state kept between calls of ShowFont.
dialogs::FontSpec& fontState()
{
    static dialogs::FontSpec s;
    return s;
}

QString fileDialog(bool save, const QString& cancelValue, const QString& filter, const QString& folder,
                   const QString& title, vb::Long flags, QWidget* owner)
{
    try {
        dialogs::FileRequest r;
        r.save = save;
        r.filter = filter.isEmpty() ? QStringLiteral("Все файлы|*.*|") : filter;
        r.title = title.isEmpty() ? QStringLiteral("Выбор файла") : title;
        r.folder = folder.isEmpty() ? QDir::currentPath() : folder;
        r.filterIndex = FilterIndex;
        r.flags = flags;
        r.owner = owner;
        const dialogs::FileAnswer a = dialogs::fileDialog(r);
        if (!a.ok || a.path.isEmpty()) return cancelValue;
        FilterIndex = vb::Integer(a.filterIndex);
        return a.path;
    } catch (...) {
        return cancelValue;
    }
}

} // namespace

dialogs::FontSpec WidgetFontTarget::font() const
{
    dialogs::FontSpec s;
    if (!w_) return s;
    const QFont f = w_->font();
    s.name = f.family();
    s.size = f.pointSize() > 0 ? f.pointSize() : int(std::lround(f.pointSizeF()));
    s.bold = f.bold();
    s.italic = f.italic();
    s.underline = f.underline();
    s.strikeout = f.strikeOut();
    const QColor c = w_->palette().color(w_->foregroundRole());
    s.colour = dialogs::rgb(c.red(), c.green(), c.blue());
    s.charset = forms::fontCharset(w_);
    return s;
}

void WidgetFontTarget::setFont(const dialogs::FontSpec& s)
{
    if (!w_) return;
    QFont f = w_->font();
    f.setFamily(s.name);
    f.setBold(s.bold);
    forms::setFontCharset(w_, s.charset);
    f.setItalic(s.italic);
    if (s.size > 0) f.setPointSize(s.size);
    f.setStrikeOut(s.strikeout);
    f.setUnderline(s.underline);
    w_->setFont(f);
    QPalette p = w_->palette();
    p.setColor(w_->foregroundRole(), QColor(int(s.colour & 255), int((s.colour >> 8) & 255), int((s.colour >> 16) & 255)));
    w_->setPalette(p);
}

std::array<std::uint32_t, 16> customColors()
{
    CustomState s; // first entry -1 in spirit: nothing remembered yet
    s.entries[0] = -1;
    std::array<std::uint32_t, 16> out{};
    for (int i = 0; i < 16; ++i) out[size_t(i)] = std::uint32_t(customColor(s, i));
    return out;
}

vb::Long ShowColor(vb::Long initial, vb::Long flags, QWidget* owner)
{
    try {
        dialogs::ColorRequest r;
        r.initial = std::uint32_t(initial);
        r.flags = flags | dialogs::CC_RGBINIT;
        r.custom = customColors();
        r.owner = owner;
        const dialogs::ColorAnswer a = dialogs::colorDialog(r);
        return a.ok ? vb::Long(a.colour & 0xFFFFFF) : initial;
    } catch (...) {
        return initial;
    }
}

QString ShowOpen(const QString& cancelValue, const QString& filter, const QString& folder, const QString& title,
                 vb::Long flags, QWidget* owner)
{
    return fileDialog(false, cancelValue, filter, folder, title, flags, owner);
}

QString ShowSave(const QString& cancelValue, const QString& filter, const QString& folder, const QString& title,
                 vb::Long flags, QWidget* owner)
{
    return fileDialog(true, cancelValue, filter, folder, title, flags, owner);
}

bool ShowFont(QWidget* owner, FontTarget* target, vb::Long flags)
{
    try {
        dialogs::FontSpec& st = fontState();
        if (st.name.isEmpty()) st.name = QStringLiteral("Arial");
        if (st.size == 0) st.size = 9;
        if (target) st = target->font();

        dialogs::FontRequest r;
        r.font = st;
        r.flags = flags | dialogs::CF_SCREENFONTS | dialogs::CF_INITTOLOGFONTSTRUCT;
        r.owner = owner;
        const dialogs::FontAnswer a = dialogs::fontDialog(r);
        if (!a.ok) return false;

        st.italic = a.font.italic;
        st.underline = a.font.underline;
        st.strikeout = a.font.strikeout;
        st.charset = a.font.charset;
        st.size = a.font.size;
        st.colour = a.font.colour;
        st.bold = a.font.bold;
        // The face the chosen font really gets.
        const QString face = dialogs::resolvedFamily(a.font.name);
        if (face.isEmpty()) return false;
        st.name = face;

        FontResult.Italic = st.italic;
        FontResult.Underline = st.underline;
        FontResult.Strikethru = st.strikeout;
        FontResult.Name = st.name;
        FontResult.Size = st.size;
        FontResult.Bold = st.bold;
        FontResult.Color = vb::Long(st.colour & 0xFFFFFF);
        FontResult.Charset = st.charset;

        if (target) target->setFont(st);
        return true;
    } catch (...) {
        return false;
    }
}

QString GetShortName(const QString& path, const QString& defaultValue)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) return defaultValue;
    return path;
}

QString GetTitle(const QString& path, const QString& defaultValue)
{
    if (path.isEmpty() || path.endsWith(u'/')) return defaultValue;
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString GetExt(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0) return kNoExt;
    return path.mid(dot + 1).toLower();
}

QString GetFolder(const QString& path, const QString& defaultValue)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) return defaultValue;
    return path.left(slash + 1);
}

void resetState()
{
    FilterIndex = 0;
    FontResult = FontRecord{};
    fontState() = dialogs::FontSpec{};
}

} // namespace CommonDialog
