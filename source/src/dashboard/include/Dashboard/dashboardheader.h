#ifndef DASHBOARD_DASHBOARDHEADER_H
#define DASHBOARD_DASHBOARDHEADER_H

#include <QList>
#include <QMap>
#include <QWidget>

#include <set>

class DashboardHeaderItem;
class QContextMenuEvent;
class QSettings;
class SystemModel;

// The dashboard's row of column titles. Which columns a system model makes
// available is decided in buildColumns; which of them are shown is the user's
// choice through the context menu and is kept per user in
// "<application>/dashboard", key "Dashboard/HiddenColumns": a string whose
// characters are the codes of the visible columns in layout order (the name
// says hidden, the content is the visible ones). Written when the header is
// destroyed; the next header reads it.
class DashboardHeader : public QWidget
{
    Q_OBJECT
public:
    static const char *const StoreKey;

    explicit DashboardHeader(QWidget *parent = nullptr);
    ~DashboardHeader() override;

    // Hides every title and shows the available columns of the model that the
    // stored choice names (all of them when nothing is stored).
    void buildColumns(const SystemModel &model);

    QList<DashboardHeaderItem *> headerItems() const { return m_items; }

signals:
    // After a column was shown or hidden from the context menu.
    void headerChanged();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QList<DashboardHeaderItem *> m_items;
    QMap<int, DashboardHeaderItem *> m_itemsByCode;
    std::set<int> m_available;
    QSettings *m_store = nullptr;
};

#endif // DASHBOARD_DASHBOARDHEADER_H
