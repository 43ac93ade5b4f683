/*
 * Lays out one header cell per dashboard column and remembers between runs which of them are
 * shown. The constructor makes all cells hidden; buildColumns() then shows those that the model
 * offers and the stored value allows. The context menu toggles single cells and reports this
 * through headerChanged(). The destructor writes the shown cells back.
 */
#include "Dashboard/dashboardheader.h"

#include "Dashboard/dashboardcolumns.h"
#include "Dashboard/dashboardheaderitem.h"

#include <DeviceControlBuilder/systemmodel.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QSettings>
#include <QSpacerItem>

// The value under this key holds the codes of the shown columns, one character per column.
const char *const DashboardHeader::StoreKey = "Dashboard/HiddenColumns";

DashboardHeader::DashboardHeader(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(DashboardHeaderItem::Height);
    setMaximumHeight(DashboardHeaderItem::Height);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    resize(970, DashboardHeaderItem::Height);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const DashboardColumn &column : dashboardColumns()) {
        auto *item = new DashboardHeaderItem(column.code, this);
        item->hide();
        m_items.append(item);
        m_itemsByCode.insert(column.code, item);
        layout->addWidget(item);
    }
    layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_store = new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kelvane"),
                            QCoreApplication::applicationName() + QStringLiteral("/dashboard"), this);
}

DashboardHeader::~DashboardHeader()
{
    QString visible;
    for (const DashboardHeaderItem *item : qAsConst(m_items)) {
        // isHidden() looks at the cell's own state; isVisible() would also be false when just a
        // parent is hidden.
        if (!item->isHidden())
            visible.append(QChar(item->code()));
    }
    m_store->setValue(QString::fromLatin1(StoreKey), visible);
    m_store->sync();
    m_itemsByCode.clear();
    m_available.clear();
}

void DashboardHeader::buildColumns(const SystemModel &model)
{
    for (DashboardHeaderItem *item : qAsConst(m_items))
        item->hide();
    m_available = availableDashboardColumns(model);

    std::set<int> stored;
    const QString value = m_store->value(QString::fromLatin1(StoreKey)).toString();
    // Characters above 126 all become 127, so odd stored text cannot give large codes.
    for (const QChar character : value)
        stored.insert(character.unicode() > 126 ? 127 : character.unicode());

    // Without stored codes each available column is shown. A stored "AC" shows columns 65 and 67
    // only, if the model offers them.
    for (int code : m_available) {
        DashboardHeaderItem *item = m_itemsByCode.value(code);
        if (item && (stored.empty() || stored.count(code)))
            item->show();
    }
}

void DashboardHeader::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    for (int code : m_available) {
        if (code == DashboardColumnCode::Id || code == DashboardColumnCode::Emission)
            continue;
        DashboardHeaderItem *item = m_itemsByCode.value(code);
        if (!item)
            continue;
        QAction *action = menu.addAction(item->title());
        action->setCheckable(true);
        action->setChecked(!item->isHidden());
        connect(action, &QAction::triggered, this, [this, item](bool checked) {
            item->toggle(checked);
            emit headerChanged();
        });
    }
    menu.exec(event->globalPos());
}
