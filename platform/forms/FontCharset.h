#pragma once
// A font's character set. Qt fonts have none, so the number travels beside the font as a
// property of the widget that carries it; owner-drawn controls read it back.
class QWidget;

namespace forms {

int fontCharset(const QWidget* w);
void setFontCharset(QWidget* w, int charset);

} // namespace forms
