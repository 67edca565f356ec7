#include "platform/forms/DigitFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace forms {

namespace {

class DigitKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Backspace) return false;
            const QString text = k->text();
            const bool digit = text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9') &&
                               !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            // A key that types anything but a digit goes no further; so does a shortcut
            // key that would put text into the box (paste).
            if ((!text.isEmpty() && !digit) || k->matches(QKeySequence::Paste)) return true;
        }
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

void setDigitsOnly(QLineEdit* box, int maxDigits)
{
    if (!box) return;
    box->installEventFilter(new DigitKeys(box));
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    if (maxDigits > 0) box->setMaxLength(maxDigits);
}

} // namespace forms
