/*
 * Reads and writes values in a QSettings object, inside an optional group. Both operations do
 * nothing until setSettings has supplied the object.
 */
#include "MelixPlot/settingsinterface.h"

#include <QSettings>

SettingsInterface::SettingsInterface() = default;

SettingsInterface::~SettingsInterface() = default;

bool SettingsInterface::readValue(const QString &key, QVariant &out) const
{
    // Here out stays untouched, whereas a missing key overwrites it with an invalid QVariant.
    if (!m_settings)
        return false;
    const bool grouped = !m_group.isEmpty();
    if (grouped)
        m_settings->beginGroup(m_group);
    out = m_settings->value(key);
    // QSettings keeps a group open until it is ended, which would shift the keys of later calls.
    if (grouped)
        m_settings->endGroup();
    return out.isValid();
}

void SettingsInterface::writeValue(const QString &key, const QVariant &value)
{
    if (!m_settings)
        return;
    const bool grouped = !m_group.isEmpty();
    if (grouped)
        m_settings->beginGroup(m_group);
    m_settings->setValue(key, value);
    if (grouped)
        m_settings->endGroup();
}

void SettingsInterface::setSettings(QSettings *settings)
{
    m_settings = settings;
}

void SettingsInterface::setSettingsGroup(const QString &group)
{
    m_group = group;
}

QSettings *SettingsInterface::settings() const
{
    return m_settings;
}

QString SettingsInterface::settingsGroup() const
{
    return m_group;
}
