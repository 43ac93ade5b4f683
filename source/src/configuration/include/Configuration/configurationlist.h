#ifndef CONFIGURATION_CONFIGURATIONLIST_H
#define CONFIGURATION_CONFIGURATIONLIST_H

#include "Configuration/configurationentry.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

// The configurations listed for one laser head, in the order they were added,
// and the current one among them.
//
// The current entry is the first one with the latest date (compared as plain
// strings) among the entries whose product (field 1) equals the laser head's
// product name exactly. The rule spans several additions: entries added later
// can replace the current one until clear(). With onlyThisProduct, entries of
// other products are dropped.
//
// The list owns its entries; the pointers it hands out stay valid until
// clear() or the list's destruction.
class ConfigurationList
{
public:
    ConfigurationList();
    ~ConfigurationList();
    ConfigurationList(const ConfigurationList &) = delete;
    ConfigurationList &operator=(const ConfigurationList &) = delete;

    // Adds the entries of a listing of the controller (its "config:list"
    // reply): one entry per non-empty line. They are controller
    // configurations, whatever their identifiers look like.
    void addFromListing(const QString &listing, const QString &productName, bool onlyThisProduct);
    // Adds entries built elsewhere (for example the files of a directory scan)
    // by the same rules.
    void addEntries(const QList<ConfigurationEntry> &entries, const QString &productName,
                    bool onlyThisProduct);
    // Deletes every entry; no entry is current afterwards.
    void clear();

    QList<const ConfigurationEntry *> entries() const;
    // Null when no entry is current.
    const ConfigurationEntry *current() const { return m_current; }
    int size() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

private:
    void add(const ConfigurationEntry &entry, const QString &productName, bool onlyThisProduct);

    std::vector<std::unique_ptr<ConfigurationEntry>> m_entries;
    const ConfigurationEntry *m_current = nullptr;
};

#endif // CONFIGURATION_CONFIGURATIONLIST_H
