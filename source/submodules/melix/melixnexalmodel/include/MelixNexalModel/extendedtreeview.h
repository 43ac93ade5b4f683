#ifndef MELIXNEXALMODEL_EXTENDEDTREEVIEW_H
#define MELIXNEXALMODEL_EXTENDEDTREEVIEW_H

#include <QMap>
#include <QMetaObject>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QTreeView>

// A tree view that reports which rows are on screen: a row is reported shown
// (rowShownChanged(index, true)) when it first appears in the viewport and
// hidden when it scrolls out, collapses away or the view is hidden, so that
// only the values of visible rows need to be monitored.
class ExtendedTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit ExtendedTreeView(QWidget *parent = nullptr);
    ~ExtendedTreeView() override;

    void setModel(QAbstractItemModel *model) override;
    // Keeps the horizontal scroll position: selecting a row never scrolls
    // sideways.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // Reports every tracked row hidden and forgets it; the next paint reports
    // the rows on screen again.
    void clearShownRows();
    // The rows reported shown and not yet hidden (column 0).
    QList<QPersistentModelIndex> shownRows() const { return m_shownRows.keys(); }

public slots:
    void searchString(QString search);

signals:
    void rowShownChanged(QModelIndex index, bool shown);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    // The tracked indexes are about to move or go: they are released while
    // they are still valid.
    void _modelRowsChanging();
    void _modelDestroyed();

private:
    void disconnectModel();

    // Row (column 0) -> seen during the current paint.
    QMap<QPersistentModelIndex, bool> m_shownRows;
    QList<QMetaObject::Connection> m_modelConnections;
};

#endif // MELIXNEXALMODEL_EXTENDEDTREEVIEW_H
