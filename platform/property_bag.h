#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace platform {

// The host's stored property set of one control: key/value pairs kept in the
// order they were written. A value equal to its default is left out, as a
// form description leaves out default properties.
class PropertyBag {
public:
    QVariant read(const QString &key, const QVariant &defaultValue) const;
    void write(const QString &key, const QVariant &value, const QVariant &defaultValue);

    bool contains(const QString &key) const;
    QStringList keys() const;
    bool operator==(const PropertyBag &) const = default;

private:
    std::vector<std::pair<QString, QVariant>> m_entries;
};

} // namespace platform
