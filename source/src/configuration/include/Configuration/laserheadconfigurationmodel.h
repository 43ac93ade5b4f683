#ifndef CONFIGURATION_LASERHEADCONFIGURATIONMODEL_H
#define CONFIGURATION_LASERHEADCONFIGURATIONMODEL_H

#include <QAbstractItemModel>
#include <QMetaObject>
#include <QPointer>

class LaserHeadConfigurator;

// The configurations of one laser-head configurator as a flat table, one row
// per entry in list order, with the current configuration shaded. Only the
// caption can be edited: an edit starts the configurator's caption procedure,
// and the shown caption changes once that procedure has refreshed the list.
//
// Every change of the configurator's list, and every switch to another
// configurator, reaches the views as a full reset. The configurator is not
// owned.
class LaserHeadConfigurationModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum ModelColumn {
        Caption = 0,      // "Caption", entry field 3
        ProductSerial = 1, // "Product & S/N", field 1
        Date = 2,         // "Date", field 2
        Source = 3,       // "Source", field 0 (the identifier)
        Hidden = 4        // not shown, field 4
    };

    explicit LaserHeadConfigurationModel(QObject *parent = nullptr);
    ~LaserHeadConfigurationModel() override;

    // The entry field a column shows; std::invalid_argument for a column
    // outside the table.
    static int fieldOfColumn(int column);

    LaserHeadConfigurator *configurator() const { return m_configurator; }
    void setConfigurator(LaserHeadConfigurator *configurator);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected slots:
    void _configuratorBeginChange();
    void _configuratorEndChange();

private:
    QPointer<LaserHeadConfigurator> m_configurator;
    QMetaObject::Connection m_beginConnection;
    QMetaObject::Connection m_endConnection;
    QMetaObject::Connection m_destroyedConnection;
};

#endif // CONFIGURATION_LASERHEADCONFIGURATIONMODEL_H
