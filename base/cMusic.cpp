/*
 * Turns player calls into sound commands addressed by an alias, and their replies into text,
 * numbers or flags. Commands pass through send and mci, where one flag decides whether a failure
 * is shown. musicLoad comes first, because the other commands reuse the alias it sets.
 */
#include "base/cMusic.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/Random.h"

#include <QFileInfo>

const QString cMusic::kErrorTitle = QStringLiteral("Ошибка проигрывания звука");

cMusic::~cMusic()
{
    musicClose();
}

QString cMusic::GetShortPath(const QString& file)
{
    return !file.isEmpty() && QFileInfo::exists(file) ? file : QString();
}

QString cMusic::mci(const sound::Command& command, vb::Boolean& noErrors)
{
    const sound::Reply r = sound::send(command);
    // With noErrors set, a failed command returns whatever text its reply holds.
    if (r.ok() || noErrors) {
        QString text = r.text;
        text.remove(QChar(0));
        return text;
    }
    forms::MsgBox(r.errorText, forms::vbCritical, kErrorTitle);
    return {};
}

QString cMusic::send(const sound::Command& command, bool silent)
{
    vb::Boolean noErrors = vb::toBoolean(silent);
    return mci(command, noErrors);
}

bool cMusic::musicLoad(const QString& file)
{
    // The alias is the rounded second of the day in hexadecimal: 3661 seconds after midnight give
    // "E4D".
    alias_ = vb::Hex(static_cast<vb::Long>(vb::roundHalfEven(vb::clock().secondsSinceMidnight())));
    const QString r = send(sound::Command::open(GetShortPath(file), alias_), false);
    send(sound::Command::setTimeFormat(alias_, QStringLiteral("milliseconds")), false);
    // Only the reply to the open command decides the result; a failed time format shows its box
    // but still returns True.
    return !r.isEmpty();
}

void cMusic::musicClose() { send(sound::Command::close(alias_), true); }
void cMusic::musicPlay() { send(sound::Command::play(alias_), false); }
void cMusic::musicStop() { send(sound::Command::stop(alias_), false); }
void cMusic::musicPause() { send(sound::Command::pause(alias_), false); }

vb::Long cMusic::number(const sound::Command& command)
{
    const double v = vb::roundHalfEven(vb::Val(send(command, false)));
    // Checked before the cast, since converting a double outside the Long range is undefined.
    if (v > 2147483647.0 || v < -2147483648.0) return 0;
    return static_cast<vb::Long>(v);
}

vb::Long cMusic::musicLength() { return number(sound::Command::status(alias_, sound::StatusItem::Length)); }
vb::Long cMusic::musicPosition() { return number(sound::Command::status(alias_, sound::StatusItem::Position)); }

bool cMusic::musicIsPl()
{
    return send(sound::Command::status(alias_, sound::StatusItem::Mode), true) == QLatin1String("playing");
}
