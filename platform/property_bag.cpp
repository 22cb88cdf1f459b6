/*
 * Stores properties as a flat list searched by key; write removes the old entry before adding, so
 * a key occurs at most once.
 */
#include "platform/property_bag.h"

#include <algorithm>

namespace platform {

QVariant PropertyBag::read(const QString &key, const QVariant &defaultValue) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const auto &entry) { return entry.first == key; });
    return it == m_entries.end() ? defaultValue : it->second;
}

void PropertyBag::write(const QString &key, const QVariant &value, const QVariant &defaultValue)
{
    // Removing first also makes writing a default erase the stored value. A rewritten key moves to
    // the end: writing A, B, then A again gives the order B, A, and the bag's equality depends on
    // that order.
    std::erase_if(m_entries, [&](const auto &entry) { return entry.first == key; });
    // Same type and value only: a Boolean True is not the number 1.
    if (value.metaType() == defaultValue.metaType() && value == defaultValue)
        return;
    m_entries.emplace_back(key, value);
}

bool PropertyBag::contains(const QString &key) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto &entry) { return entry.first == key; });
}

QStringList PropertyBag::keys() const
{
    QStringList result;
    for (const auto &entry : m_entries)
        result << entry.first;
    return result;
}

} // namespace platform
