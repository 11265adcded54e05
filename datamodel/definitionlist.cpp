/*
 * Looks up glossary entries by name in a list held by value. exists() and both get() methods share
 * indexOf(), which ignores letter case and returns the first match. remove() compares exactly and
 * works from the end, so a name that exists() accepts may still not be removable in that spelling.
 */
#include "datamodel/definitionlist.h"

#include "common/exception.h"

namespace tesyra::datamodel {

DefinitionList::DefinitionList() = default;

DefinitionList::DefinitionList(const DefinitionList& other)
    : common::GenericContainerJson<Definition>(other)
{
}

DefinitionList& DefinitionList::operator=(const DefinitionList& other)
{
    common::GenericContainerJson<Definition>::operator=(other);
    return *this;
}

DefinitionList::~DefinitionList() = default;

int DefinitionList::indexOf(const QString& name) const
{
    // Both sides are upper-cased, the wanted name just once before the loop: "atom" finds "Atom".
    const QString wanted = name.toUpper();
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).name().toUpper() == wanted)
            return i;
    }
    return -1;
}

bool DefinitionList::exists(const QString& name) const
{
    return indexOf(name) >= 0;
}

Definition& DefinitionList::get(const QString& name)
{
    const int index = indexOf(name);
    if (index < 0)
        throw common::Exception(QStringLiteral("No definition named '%1'").arg(name));
    return m_list[index];
}

const Definition& DefinitionList::get(const QString& name) const
{
    const int index = indexOf(name);
    if (index < 0)
        throw common::Exception(QStringLiteral("No definition named '%1'").arg(name));
    return m_list.at(index);
}

// With the single entry "Atom", remove("ATOM") returns false and keeps it; pass the stored
// spelling, for instance from nameList().
bool DefinitionList::remove(const QString& name)
{
    for (int i = m_list.size() - 1; i >= 0; --i) {
        if (m_list.at(i).name() == name) {
            m_list.removeAt(i);
            return true;
        }
    }
    return false;
}

// Names keep their stored spelling and list order, duplicates included.
QStringList DefinitionList::nameList() const
{
    QStringList names;
    names.reserve(m_list.size());
    for (const Definition& definition : m_list)
        names.append(definition.name());
    return names;
}

} // namespace tesyra::datamodel
