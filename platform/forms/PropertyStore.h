#pragma once
// The property store of owner-drawn controls: the design settings a control keeps in its host
// window. One entry per key; keys match without regard to case; a value equal to the default
// given when writing is not stored (an entry already there is removed); a missing key reads
// as the default given when reading. Each setter of a control marks its key as changed, which
// tells the host that the instance has unsaved design data.
//
// A control knows whether its host is a designer through the ambient flag `UserMode`
// (True at run time). Tests set it to run the design-mode paths.
#include "platform/forms/Font.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace forms {

class PropertyBag {
public:
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = QVariant()) const;
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = QVariant());

    bool contains(const QString& name) const;
    // The stored keys in the order of their first writing, as they were spelled then.
    QStringList keys() const;
    void clear() { entries_.clear(); }

private:
    struct Entry {
        QString key;
        QVariant value;
    };
    std::vector<Entry> entries_;
    int find(const QString& name) const;
};

// Equality as the store sees it: numbers by value whatever their type, texts exactly, fonts
// by their fields.
bool sameValue(const QVariant& a, const QVariant& b);

// What a control's host tells it, and what the control tells its host.
class ControlHost {
public:
    PropertyBag& bag() { return bag_; }
    const PropertyBag& bag() const { return bag_; }

    // Ambient.UserMode: False in a designer.
    bool UserMode() const { return userMode_; }
    void setUserMode(bool on) { userMode_ = on; }
    // Ambient.Font: the host's font.
    Font AmbientFont() const { return ambientFont_; }
    void setAmbientFont(const Font& f) { ambientFont_ = f; }

    // PropertyChanged: marks a key (without regard to case).
    void PropertyChanged(const QString& name);
    bool changed(const QString& name) const;
    bool anyChanged() const { return !changed_.isEmpty(); }
    QStringList changedKeys() const { return changed_; }
    void clearChanged() { changed_.clear(); }

    // Raises error 387 ("Set not permitted") in design mode.
    void requireRunMode(const QString& source = QString()) const;

private:
    PropertyBag bag_;
    bool userMode_ = true;
    Font ambientFont_;
    QStringList changed_;
};

} // namespace forms
