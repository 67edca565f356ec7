#pragma once
// The Font object of forms and controls (Name, Size, Bold, Italic, Underline, Strikethru,
// Charset) and its way onto a widget. Qt fonts carry no character set, so the number travels
// beside the font (FontCharset.h). Sizes are points, single precision, as the runtime keeps them.
#include <QFont>
#include <QMetaType>
#include <QString>

class QWidget;

namespace forms {

struct Font {
    QString Name = QStringLiteral("MS Sans Serif");
    float Size = 8.25f;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethru = false;
    int Charset = 0;
    int Weight() const { return Bold ? 700 : 400; }

    QFont toQFont() const;
    static Font fromQFont(const QFont& f, int charset = 0);

    friend bool operator==(const Font& a, const Font& b)
    {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) == 0 && a.Size == b.Size && a.Bold == b.Bold &&
               a.Italic == b.Italic && a.Underline == b.Underline && a.Strikethru == b.Strikethru &&
               a.Charset == b.Charset;
    }
    friend bool operator!=(const Font& a, const Font& b) { return !(a == b); }
};

// The font a widget shows, with its character set.
Font fontOf(const QWidget* w);
// Sets the font and the character set on a widget (children that inherit the font follow).
void setFont(QWidget* w, const Font& f);

// The ambient font: the font of the container that hosts a control (what a new owner-drawn
// control takes as its default). The nearest ancestor's font, or the application font.
Font ambientFont(const QWidget* control);

} // namespace forms

Q_DECLARE_METATYPE(forms::Font)
