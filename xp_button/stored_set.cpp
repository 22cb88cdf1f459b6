/*
 * Turns a row of the key table into access to a property bag: the row supplies the name, and its
 * kind decides how the 32-bit value becomes a QVariant default. Reading and writing go through the
 * same default, so a key left out by a store comes back as that default. The table's order is
 * checked at compile time.
 */
#include "xp_button/stored_set.h"

namespace xpb {

namespace {

constexpr bool rowsInKeyOrder()
{
    for (int i = 0; i < storedKeyCount; ++i)
        if (int(storedKeys[i].key) != i)
            return false;
    return true;
}

// Wants exactly one row for each place from 1 to storedKeyCount. As there are as many rows as
// places, this also rules out duplicates and places outside the range.
constexpr bool readOrderComplete()
{
    for (int read = 1; read <= storedKeyCount; ++read) {
        int rows = 0;
        for (const StoredKey &row : storedKeys)
            rows += row.read == read ? 1 : 0;
        if (rows != 1)
            return false;
    }
    return true;
}

static_assert(storedKeyCount == int(Stored::UseMaskColor) + 1);
static_assert(rowsInKeyOrder(), "storedKey() indexes the table by key");
static_assert(readOrderComplete(), "restore reads every key once");

} // namespace

QVariant storedDefault(Stored key, const QString &displayName)
{
    const StoredKey &row = storedKey(key);
    switch (row.kind) {
    case Default::DisplayName:
        return displayName;
    case Default::NoPicture:
        return QVariant();
    case Default::Number:
        return int(row.value);
    case Default::Colour:
        // The same type XpB::storedValue wraps its colours in, so a store compares like with like.
        return QVariant::fromValue<platform::BgrColor>(row.value);
    case Default::True:
        return true;
    }
    return QVariant();
}

QVariant readStored(const platform::PropertyBag &bag, Stored key, const QString &displayName)
{
    return bag.read(QString::fromLatin1(storedKey(key).name), storedDefault(key, displayName));
}

void writeStored(platform::PropertyBag &bag, Stored key, const QVariant &value, const QString &displayName)
{
    bag.write(QString::fromLatin1(storedKey(key).name), value, storedDefault(key, displayName));
}

} // namespace xpb
