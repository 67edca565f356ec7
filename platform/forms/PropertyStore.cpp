/*
 * Keeps a control's settings as a short list of keys and values and records which keys have
 * changed. Reading, writing and the presence test share one linear search that ignores case, so a
 * key has at most one entry. Writing asks sameValue whether the value equals the default, which
 * decides if an entry is kept. The changed marks are a separate list: writing to the bag sets no
 * mark, and marking a key stores no value.
 */
#include "platform/forms/PropertyStore.h"

#include "platform/runtime/RuntimeError.h"

namespace forms {

namespace {
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

double numberOf(const QVariant& v)
{
    // A Boolean is stored as a number whose true value is -1.
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1.0 : 0.0;
    return v.toDouble();
}
} // namespace

bool sameValue(const QVariant& a, const QVariant& b)
{
    // An invalid value equals only another invalid one, so an unset value differs from 0 and from
    // an empty text.
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    // Both sides become doubles, so Int 1 equals Double 1.0, and True equals Int -1 but not Int 1.
    if (isNumber(a) && isNumber(b)) return numberOf(a) == numberOf(b);
    if (a.canConvert<Font>() && b.canConvert<Font>() && a.typeId() == b.typeId() &&
        a.typeId() == QMetaType::fromType<Font>().id())
        return a.value<Font>() == b.value<Font>();
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) return a.toString() == b.toString();
    return a == b;
}

int PropertyBag::find(const QString& name) const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    const int i = find(name);
    return i < 0 ? defaultValue : entries_[i].value;
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    const int i = find(name);
    // With default 0, writing 0 over a stored 5 removes the entry. Without a valid default the
    // value is always stored.
    if (defaultValue.isValid() && sameValue(value, defaultValue)) {
        if (i >= 0) entries_.erase(entries_.begin() + i);
        return;
    }
    if (i >= 0)
        entries_[i].value = value;
    else
        entries_.push_back(Entry{name, value});
}

bool PropertyBag::contains(const QString& name) const { return find(name) >= 0; }

QStringList PropertyBag::keys() const
{
    QStringList k;
    for (const Entry& e : entries_) k << e.key;
    return k;
}

void ControlHost::PropertyChanged(const QString& name)
{
    // A key marked twice stays listed once, in its first spelling.
    if (!changed(name)) changed_ << name;
}

bool ControlHost::changed(const QString& name) const { return changed_.contains(name, Qt::CaseInsensitive); }

void ControlHost::requireRunMode(const QString& source) const
{
    if (!userMode_) vb::Raise(vb::errCantSetProperty, source);
}

} // namespace forms
