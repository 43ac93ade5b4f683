/*
 * Collects configurations from controller listings and from ready-made entries, and tracks the
 * current one. Both ways of adding end in add(), which filters, stores and then compares with the
 * current entry, so the order of additions matters when dates tie.
 */
#include "Configuration/configurationlist.h"

ConfigurationList::ConfigurationList() = default;

ConfigurationList::~ConfigurationList() = default;

void ConfigurationList::addFromListing(const QString &listing, const QString &productName,
                                       bool onlyThisProduct)
{
    const QStringList lines = listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        add(ConfigurationEntry::fromListingLine(line), productName, onlyThisProduct);
}

void ConfigurationList::addEntries(const QList<ConfigurationEntry> &entries, const QString &productName,
                                   bool onlyThisProduct)
{
    for (const ConfigurationEntry &entry : entries)
        add(entry, productName, onlyThisProduct);
}

void ConfigurationList::add(const ConfigurationEntry &entry, const QString &productName,
                            bool onlyThisProduct)
{
    const bool ownProduct = entry.field(ConfigurationField::Product) == productName;
    if (!ownProduct && onlyThisProduct)
        return;

    // Each entry is its own heap object, so m_current and pointers handed out earlier survive when
    // the vector grows.
    m_entries.push_back(std::make_unique<ConfigurationEntry>(entry));
    // Own-product dates "2024-01-05", "2024-03-01", "2024-03-01" leave the second entry current.
    const ConfigurationEntry *added = m_entries.back().get();
    // Ties keep the earlier entry.
    if (ownProduct
        && (!m_current
            || m_current->field(ConfigurationField::Date) < added->field(ConfigurationField::Date)))
        m_current = added;
}

void ConfigurationList::clear()
{
    // m_current points at an entry owned by m_entries and would dangle once they are deleted.
    m_current = nullptr;
    m_entries.clear();
}

QList<const ConfigurationEntry *> ConfigurationList::entries() const
{
    QList<const ConfigurationEntry *> result;
    result.reserve(static_cast<int>(m_entries.size()));
    for (const std::unique_ptr<ConfigurationEntry> &entry : m_entries)
        result.append(entry.get());
    return result;
}
