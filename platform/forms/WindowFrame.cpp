/*
 * Adjusts window frames, titles and button captions through Qt. Caption wrapping measures text
 * with the font metrics it is given, and wrapButtonCaption works out the width that the style
 * leaves beside the indicator. Placement that depends on the frame runs at once or is left to a
 * FrameWatch, an event filter owned by the window. Title changes can be pushed out through an
 * installed flush function, which is optional.
 */
#include "platform/forms/WindowFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace forms {

void setFixedDialogFrame(QWidget* window, bool fixedSize)
{
    if (!window) return;
    // setWindowFlags hides a visible window, so its state is noted here and the window is shown
    // again at the end.
    const bool shown = window->isVisible();
    // Only a tool window keeps its kind; any other becomes a dialog.
    const Qt::WindowFlags kind = window->windowFlags() & Qt::WindowType_Mask;
    window->setWindowFlags((kind == Qt::Tool ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (fixedSize) window->setFixedSize(window->size());
    if (shown) window->show();
}

int titleBarWidth(const QString& title)
{
    QFont f = QApplication::font();
    f.setBold(true);
    const QFontMetrics fm(f);
    // The icon and three title buttons, each about a line high, and the frame's margins.
    const int button = fm.height() + 8;
    // With a line height of 16 a button counts 24, so the title gets 4 * 24 + 24 = 120 pixels on
    // top of its text.
    return fm.horizontalAdvance(title) + 4 * button + 24;
}

QString wrapCaption(const QString& text, const QFontMetrics& fm, int width)
{
    QStringList out;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : para.split(QLatin1Char(' '))) {
            const QString trial = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // The test for an empty line lets a word that is too wide stand alone instead of
            // leaving a blank line before it. With width 50, words of 30 and 20 and a blank of 5
            // make 55, so the second word starts a new line.
            if (!line.isEmpty() && fm.horizontalAdvance(trial) > width) {
                out << line;
                line = word;
            } else {
                line = trial;
            }
        }
        // Runs for an empty paragraph too, which keeps blank lines in the text.
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

void wrapButtonCaption(QAbstractButton* button)
{
    if (!button) return;
    QStyleOptionButton opt;
    opt.initFrom(button);
    const QStyle* st = button->style();
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    const int indicator = st->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, &opt, button);
    const int spacing = st->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, &opt, button);
    // The style draws the caption with a few pixels of focus margin on either side.
    const int room = button->width() - indicator - spacing - 4;
    QString text = button->text();
    // wrapCaption splits at the line feed only, so a carriage return would stay in the caption and
    // be measured with it.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    button->setText(wrapCaption(text, button->fontMetrics(), room));
}

namespace {
void (*g_flush)() = nullptr;
}

void setWindowSystemFlush(void (*flush)()) { g_flush = flush; }

namespace {

// Watches a window's events until its frame is known, then places it once and goes.
class FrameWatch : public QObject {
public:
    // The window is the QObject parent, so a watch that never fires is deleted with it.
    FrameWatch(QWidget& w, std::function<void()> place) : QObject(&w), window_(w), place_(std::move(place))
    {
        w.installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Expose:
        case QEvent::WindowActivate:
        case QEvent::ActivationChange:
        case QEvent::UpdateRequest:
            // A frame counts as known once the outer size differs from the inner one.
            if (o == &window_ && window_.isVisible() && window_.frameGeometry().size() != window_.size()) {
                // The filter comes off before place() runs, because moving the window there sends
                // new events that would otherwise come back here. The watch is still inside its
                // own eventFilter, hence deleteLater rather than delete.
                window_.removeEventFilter(this);
                const auto place = std::move(place_);
                deleteLater();
                place();
            }
            break;
        case QEvent::Hide:
            window_.removeEventFilter(this);
            deleteLater();
            break;
        default:
            break;
        }
        // The window still gets each event; the watch only looks on.
        return false;
    }

private:
    QWidget& window_;
    std::function<void()> place_;
};

} // namespace

void placeOnceFramed(QWidget& window, std::function<void()> place)
{
    if (window.isVisible() && window.frameGeometry().size() != window.size()) {
        place();
        return;
    }
    new FrameWatch(window, std::move(place));
}

void setCaptionNow(QWidget* window, const QString& title)
{
    if (!window) return;
    // A child widget may be passed: the title goes to its top-level window.
    window->window()->setWindowTitle(title);
    if (g_flush) g_flush();
}

} // namespace forms
