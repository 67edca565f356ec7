/*
 * Keeps the character set as a dynamic property of the widget; a null widget or one without the
 * property reads 0.
 */
#include "platform/forms/FontCharset.h"

#include <QVariant>
#include <QWidget>

namespace forms {

static const char* const kCharsetProperty = "grabboFontCharset";

int fontCharset(const QWidget* w)
{
    if (!w) return 0;
    const QVariant v = w->property(kCharsetProperty);
    return v.isValid() ? v.toInt() : 0;
}

void setFontCharset(QWidget* w, int charset)
{
    if (w) w->setProperty(kCharsetProperty, charset);
}

} // namespace forms
