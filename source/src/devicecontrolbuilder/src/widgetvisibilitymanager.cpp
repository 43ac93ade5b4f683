#include "DeviceControlBuilder/widgetvisibilitymanager.h"

#include <QWidget>

WidgetVisibilityManager::WidgetVisibilityManager(QObject *observedParameter, QObject *parent)
    : QObject(parent)
{
    if (observedParameter)
        connect(observedParameter, SIGNAL(valueChanged(QVariant)), this,
                SLOT(observedValueChanged(QVariant)));
}

WidgetVisibilityManager::~WidgetVisibilityManager() = default;

void WidgetVisibilityManager::registerWidgets(const QVariant &value, const QSet<QWidget *> &widgets)
{
    bool replaced = false;
    for (auto &entry : m_entries) {
        if (entry.first == value) {
            entry.second = widgets;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_entries.append(qMakePair(value, widgets));

    for (QWidget *widget : widgets) {
        if (!widget || m_allWidgets.contains(widget))
            continue;
        m_allWidgets.insert(widget);
        // The form may delete a widget (a removed row) while the manager
        // lives; a deleted widget must not be shown or hidden any more.
        connect(widget, &QObject::destroyed, this, [this, widget] { forgetWidget(widget); });
    }
}

void WidgetVisibilityManager::observedValueChanged(QVariant value)
{
    // Copies: showing or hiding a widget may delete another one, which then
    // leaves the manager's own sets.
    const auto entries = m_entries;
    QSet<QWidget *> toHide = m_allWidgets;
    for (const auto &entry : entries) {
        if (entry.first != value)
            continue;
        for (QWidget *widget : entry.second) {
            if (widget && m_allWidgets.contains(widget))
                widget->setVisible(true);
        }
        toHide.subtract(entry.second);
    }
    for (QWidget *widget : qAsConst(toHide)) {
        if (m_allWidgets.contains(widget))
            widget->setVisible(false);
    }
}

void WidgetVisibilityManager::forgetWidget(QWidget *widget)
{
    m_allWidgets.remove(widget);
    for (auto &entry : m_entries)
        entry.second.remove(widget);
}
