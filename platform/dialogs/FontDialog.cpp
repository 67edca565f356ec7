/*
 * Builds a modal font dialog from a starting font and reads the choice back from its controls. The
 * constructor fills each control from the given FontSpec, adding list entries for a colour or
 * character set the lists lack, so an unusual value survives a round trip. The controls are the
 * state: font() reads them afresh at each call, and updateSample() uses that same reading to
 * restyle the sample whenever a control that affects it changes. The two static lists supply the
 * choices, and their numbers travel as item data behind the visible names.
 */
#include "platform/dialogs/FontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace dialogs {

namespace {

// Red sits in the low byte, so 0x000080FF becomes red 255, green 128, blue 0. The top byte is
// ignored.
QColor toQColor(std::uint32_t c)
{
    return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
}

QIcon swatch(std::uint32_t c)
{
    QPixmap pm(16, 12);
    pm.fill(toQColor(c));
    return QIcon(pm);
}

} // namespace

// Built on the first call and shared afterwards. The order here is the order in the combo box;
// callers match on the number, which is stored as item data, and not on the position.
const QList<QPair<int, QString>>& FontDialog::charsets()
{
    static const QList<QPair<int, QString>> list = {
        {0, QStringLiteral("Западноевропейский")},
        {1, QStringLiteral("По умолчанию")},
        {2, QStringLiteral("Символьный")},
        {77, QStringLiteral("Mac")},
        {128, QStringLiteral("Японский")},
        {129, QStringLiteral("Корейский")},
        {134, QStringLiteral("Китайский упрощённый")},
        {136, QStringLiteral("Китайский традиционный")},
        {161, QStringLiteral("Греческий")},
        {162, QStringLiteral("Турецкий")},
        {163, QStringLiteral("Вьетнамский")},
        {177, QStringLiteral("Иврит")},
        {178, QStringLiteral("Арабский")},
        {186, QStringLiteral("Балтийский")},
        {204, QStringLiteral("Кириллица")},
        {222, QStringLiteral("Тайский")},
        {238, QStringLiteral("Центральноевропейский")},
        {255, QStringLiteral("OEM")},
    };
    return list;
}

// The constructor pairs these with its own array of names by position, so a change of order or
// length here has to be made there too.
const std::array<std::uint32_t, 16>& FontDialog::colours()
{
    static const std::array<std::uint32_t, 16> list = {
        rgb(0, 0, 0),       rgb(128, 0, 0),   rgb(0, 128, 0),   rgb(128, 128, 0),
        rgb(0, 0, 128),     rgb(128, 0, 128), rgb(0, 128, 128), rgb(128, 128, 128),
        rgb(192, 192, 192), rgb(255, 0, 0),   rgb(0, 255, 0),   rgb(255, 255, 0),
        rgb(0, 0, 255),     rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255),
    };
    return list;
}

FontDialog::FontDialog(const FontSpec& start, bool effects, QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Шрифт"));
    setModal(true);

    family_ = new QFontComboBox(this);
    family_->setObjectName(QStringLiteral("family"));
    family_->setEditable(true);
    // The edit text is set last because choosing a current font puts that font's family into the
    // field.
    family_->setCurrentFont(QFont(start.name));
    family_->setEditText(start.name); // the name as given, also when no such family exists

    size_ = new QSpinBox(this);
    size_->setObjectName(QStringLiteral("size"));
    size_->setRange(1, 999);
    // A size of zero or less means none was given and starts at 9; one above 999 is held at 999 by
    // the range.
    size_->setValue(start.size > 0 ? start.size : 9);

    bold_ = new QCheckBox(QStringLiteral("Полужирный"), this);
    bold_->setObjectName(QStringLiteral("bold"));
    bold_->setChecked(start.bold);
    italic_ = new QCheckBox(QStringLiteral("Курсив"), this);
    italic_->setObjectName(QStringLiteral("italic"));
    italic_->setChecked(start.italic);
    underline_ = new QCheckBox(QStringLiteral("Подчёркнутый"), this);
    underline_->setObjectName(QStringLiteral("underline"));
    underline_->setChecked(start.underline);
    strikeout_ = new QCheckBox(QStringLiteral("Зачёркнутый"), this);
    strikeout_->setObjectName(QStringLiteral("strikeout"));
    strikeout_->setChecked(start.strikeout);

    colour_ = new QComboBox(this);
    colour_->setObjectName(QStringLiteral("colour"));
    static const char16_t* const names[16] = {
        u"Чёрный", u"Тёмно-красный", u"Зелёный", u"Оливковый", u"Тёмно-синий", u"Фиолетовый",
        u"Сине-зелёный", u"Серый", u"Серебристый", u"Красный", u"Ярко-зелёный", u"Жёлтый",
        u"Синий", u"Пурпурный", u"Голубой", u"Белый"};
    for (size_t i = 0; i < colours().size(); ++i)
        colour_->addItem(swatch(colours()[i]), QString::fromUtf16(names[i]), QVariant::fromValue(uint(colours()[i])));
    // The top byte is masked off before the search, as the listed values have none: 0x020000FF
    // finds the entry for 0x000000FF, which is rgb(255, 0, 0).
    int ci = colour_->findData(QVariant::fromValue(uint(start.colour & 0xFFFFFF)));
    if (ci < 0) { // a colour outside the list stays selectable as it is
        // The entry is labelled with the colour's hex text: 0x000080FF appears as "#ff8000". Its
        // data keeps the Windows byte order, which font() returns.
        colour_->addItem(swatch(start.colour), toQColor(start.colour).name(),
                         QVariant::fromValue(uint(start.colour & 0xFFFFFF)));
        ci = colour_->count() - 1;
    }
    colour_->setCurrentIndex(ci);

    charset_ = new QComboBox(this);
    charset_->setObjectName(QStringLiteral("charset"));
    for (const auto& [n, name] : charsets()) charset_->addItem(name, n);
    int si = charset_->findData(start.charset);
    // A number outside the list is added with its digits as the name, so accepting the dialog
    // unchanged gives back the same character set.
    if (si < 0) {
        charset_->addItem(QString::number(start.charset), start.charset);
        si = charset_->count() - 1;
    }
    charset_->setCurrentIndex(si);

    sample_ = new QLabel(QStringLiteral("АаБбЯя AaBbYyZz"), this);
    sample_->setObjectName(QStringLiteral("sample"));
    sample_->setMinimumSize(220, 60);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setFrameShape(QFrame::StyledPanel);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Шрифт:"), family_);
    form->addRow(QStringLiteral("Размер:"), size_);
    auto* style = new QHBoxLayout;
    style->addWidget(bold_);
    style->addWidget(italic_);
    form->addRow(QStringLiteral("Начертание:"), style);

    auto* effectsBox = new QGroupBox(QStringLiteral("Видоизменение"), this);
    auto* eff = new QFormLayout(effectsBox);
    eff->addRow(underline_);
    eff->addRow(strikeout_);
    eff->addRow(QStringLiteral("Цвет:"), colour_);
    // Hiding the group leaves its controls alive and set, so font() still returns the starting
    // underline, strikeout and colour when effects are off.
    effectsBox->setVisible(effects);

    form->addRow(QStringLiteral("Набор символов:"), charset_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(effectsBox);
    top->addWidget(sample_);
    top->addWidget(buttons);
    // A fixed dialog: its size follows its controls and the frame offers no maximising.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Connected after the starting values are in, so filling the controls does not restyle the
    // sample each time. updateSample() reads all the controls through font(), so they must exist
    // by now; the call at the end gives the sample its first look.
    connect(family_, &QComboBox::currentTextChanged, this, &FontDialog::updateSample);
    connect(size_, &QSpinBox::valueChanged, this, &FontDialog::updateSample);
    for (QCheckBox* b : {bold_, italic_, underline_, strikeout_})
        connect(b, &QCheckBox::toggled, this, &FontDialog::updateSample);
    connect(colour_, &QComboBox::currentIndexChanged, this, &FontDialog::updateSample);
    updateSample();
}

// Works before and after the dialog closes, since it reads the controls directly. The name is
// trimmed and may be empty; the colour comes back without its top byte.
FontSpec FontDialog::font() const
{
    FontSpec f;
    f.name = family_->currentText().trimmed();
    f.size = size_->value();
    f.bold = bold_->isChecked();
    f.italic = italic_->isChecked();
    f.underline = underline_->isChecked();
    f.strikeout = strikeout_->isChecked();
    f.colour = colour_->currentData().toUInt();
    f.charset = charset_->currentData().toInt();
    return f;
}

void FontDialog::updateSample()
{
    const FontSpec f = font();
    QFont q(f.name);
    // Caps the preview alone: at size 72 the sample is drawn at 48 while font() still returns 72.
    // The spin box starts at 1, so the point size is never the zero or negative value Qt rejects.
    q.setPointSize(std::min(f.size, 48)); // the sample stays inside the dialog
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeout);
    sample_->setFont(q);
    QPalette p = sample_->palette();
    p.setColor(QPalette::WindowText, toQColor(f.colour));
    sample_->setPalette(p);
}

} // namespace dialogs
