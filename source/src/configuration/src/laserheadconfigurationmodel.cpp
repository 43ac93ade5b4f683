/*
 * Presents the configurator's entries as a flat table with one row for each entry. The model keeps
 * no copy: an index carries a pointer to an entry of the configurator's list, which may be invalid
 * once that list changes. The configurator therefore encloses its changes in beginChange and
 * endChange, which become a model reset here, so that views drop their indexes in time. An edited
 * caption goes back to the configurator, whose procedure refreshes the list when it succeeds.
 */
#include "Configuration/laserheadconfigurationmodel.h"

#include "Configuration/configurationentry.h"
#include "Configuration/laserheadconfigurator.h"

#include <QBrush>
#include <QColor>

#include <stdexcept>

namespace {

// Columns 0 to 3 are offered to views. fieldOfColumn() also accepts Hidden, for which headerData()
// has no title.
constexpr int ShownColumns = 4;

} // namespace

LaserHeadConfigurationModel::LaserHeadConfigurationModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

LaserHeadConfigurationModel::~LaserHeadConfigurationModel() = default;

// Columns and entry fields are numbered independently, so data() reads fields through this
// mapping. An unknown column throws instead of yielding some other field.
int LaserHeadConfigurationModel::fieldOfColumn(int column)
{
    switch (column) {
    case Caption:
        return ConfigurationField::Caption;
    case ProductSerial:
        return ConfigurationField::Product;
    case Date:
        return ConfigurationField::Date;
    case Source:
        return ConfigurationField::Identifier;
    case Hidden:
        return 4;
    default:
        throw std::invalid_argument("Unknown LaserHeadConfigurationModel ModelColumn");
    }
}

void LaserHeadConfigurationModel::setConfigurator(LaserHeadConfigurator *configurator)
{
    beginResetModel();
    // The old configurator must be cut off first; otherwise its changes would go on resetting a
    // table that shows another one. On the first call there is nothing to disconnect, which Qt
    // accepts.
    disconnect(m_beginConnection);
    disconnect(m_endConnection);
    disconnect(m_destroyedConnection);
    m_configurator = configurator;
    if (configurator) {
        m_beginConnection = connect(configurator, &LaserHeadConfigurator::beginChange, this,
                                    &LaserHeadConfigurationModel::_configuratorBeginChange);
        m_endConnection = connect(configurator, &LaserHeadConfigurator::endChange, this,
                                  &LaserHeadConfigurationModel::_configuratorEndChange);
        // A configurator deleted while shown leaves an empty table, not
        // indexes of deleted entries.
        m_destroyedConnection = connect(configurator, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_configurator = nullptr;
            endResetModel();
        });
    }
    endResetModel();
}

void LaserHeadConfigurationModel::_configuratorBeginChange()
{
    // The reset stays open until _configuratorEndChange(), so the two signals must come strictly
    // in pairs.
    beginResetModel();
}

void LaserHeadConfigurationModel::_configuratorEndChange()
{
    endResetModel();
}

QModelIndex LaserHeadConfigurationModel::index(int row, int column, const QModelIndex &parent) const
{
    // Only the shown columns get an index, so that no view asks for a field
    // that the table does not have.
    if (!m_configurator || parent.isValid() || row < 0 || column < 0 || column >= ShownColumns)
        return QModelIndex();
    const QList<const ConfigurationEntry *> entries = m_configurator->configurations();
    if (row >= entries.size())
        return QModelIndex();
    // The cast only serves the pointer type of createIndex(); data() and setData() turn the
    // pointer back into const, so no entry is altered through an index.
    return createIndex(row, column, const_cast<ConfigurationEntry *>(entries.at(row)));
}

QModelIndex LaserHeadConfigurationModel::parent(const QModelIndex &index) const
{
    Q_UNUSED(index);
    return QModelIndex();
}

int LaserHeadConfigurationModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children. Without this test a tree view would
    // find the whole table again beneath each row.
    if (parent.isValid() || !m_configurator)
        return 0;
    return m_configurator->configurations().size();
}

int LaserHeadConfigurationModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ShownColumns;
}

QVariant LaserHeadConfigurationModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_configurator)
        return QVariant();
    const auto *entry = static_cast<const ConfigurationEntry *>(index.internalPointer());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return entry->field(fieldOfColumn(index.column()));
    case Qt::BackgroundRole:
        // Compared by address, so currentConfiguration() must point into the same list as the
        // indexes do. Black with an alpha of 50 out of 255 tints the row and leaves its text
        // readable.
        if (entry == m_configurator->currentConfiguration())
            return QBrush(QColor(0, 0, 0, 50), Qt::SolidPattern);
        return QVariant();
    default:
        return QVariant();
    }
}

bool LaserHeadConfigurationModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != Caption || !m_configurator)
        return false;
    // A copy: the caption procedure may show boxes, during which the list can
    // change.
    const ConfigurationEntry entry = *static_cast<const ConfigurationEntry *>(index.internalPointer());
    // True means that the caption was acceptable, not that it is stored already. The table shows
    // the new text after the refresh that follows a successful procedure.
    return m_configurator->setCaption(entry, value.toString());
}

QVariant LaserHeadConfigurationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case Caption:
        return QStringLiteral("Caption");
    case ProductSerial:
        return QStringLiteral("Product & S/N");
    case Date:
        return QStringLiteral("Date");
    case Source:
        return QStringLiteral("Source");
    default:
        return QVariant();
    }
}

Qt::ItemFlags LaserHeadConfigurationModel::flags(const QModelIndex &index) const
{
    // The root of the table is no item.
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == Caption)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
