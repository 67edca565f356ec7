#pragma once
// picLogo: the narrow vertical strip at the left edge of the dialogs. A vertical gradient,
// StartColor at the bottom and EndColor at the top, in bands of h \ 255 pixels (at least 1),
// with the caption turned by 90 degrees, reading upwards.
// Events are raised through forms::dispatchEvent: an error of a handler is reported there.
#include "platform/forms/Canvas.h"
#include "platform/forms/Font.h"
#include "platform/forms/PropertyStore.h"

#include <QWidget>
#include <cstdint>

class QPainter;

namespace controls {

class picLogo : public QWidget {
    Q_OBJECT
public:
    explicit picLogo(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& c);
    bool Below() const { return below_; }
    void setBelow(bool b);
    std::uint32_t StartColor() const { return startColor_; }
    void setStartColor(std::uint32_t c);
    std::uint32_t TextColor() const { return textColor_; }
    void setTextColor(std::uint32_t c);
    std::uint32_t EndColor() const { return endColor_; }
    void setEndColor(std::uint32_t c);

    forms::ControlHost& host() const { return *host_; }
    void setHost(forms::ControlHost* h) { host_ = h ? h : &ownHost_; }
    void InitProperties();
    void ReadProperties(const forms::PropertyBag& bag); // sets the state; no repaint, no marks
    void WriteProperties(forms::PropertyBag& bag) const;

    // The control's font: Arial, 12 pt, bold, Cyrillic character set.
    forms::Font logoFont() const { return font_; }
    void setLogoFont(const forms::Font& f) { font_ = f; update(); }

    // The gradient of a strip w x h pixels on a context (colours already translated), band
    // by band; one solid brush per band, deleted at once.
    static void paintGradient(HDC dc, int w, int h, COLORREF start, COLORREF end);
    // The whole look, as the paint event draws it, on a context of the strip's size.
    void paintStrip(HDC dc) const;
    // What the paint event shows.
    QImage render() const;

signals:
    void Click();
    void DblClick();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    QString caption_;
    bool below_ = true;
    std::uint32_t startColor_ = 0;
    std::uint32_t textColor_ = 0xFFFFFFu;
    std::uint32_t endColor_ = 0x8000000Fu;
    forms::Font font_;
    forms::ControlHost ownHost_;
    forms::ControlHost* host_ = &ownHost_;
};

} // namespace controls
