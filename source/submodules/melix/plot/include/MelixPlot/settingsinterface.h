#ifndef MELIXPLOT_SETTINGSINTERFACE_H
#define MELIXPLOT_SETTINGSINTERFACE_H

#include <QString>
#include <QVariant>

class QSettings;

// Where an adapter keeps its settings: a store (not owned; null means that
// nothing is persisted) and a group wrapped around every access (empty means
// the top level of the store).
class SettingsInterface
{
public:
    SettingsInterface();

    // False without a store or when the key is absent; out then holds an
    // invalid variant (or stays untouched without a store).
    bool readValue(const QString &key, QVariant &out) const;
    // Nothing happens without a store.
    void writeValue(const QString &key, const QVariant &value);

    void setSettings(QSettings *settings);
    void setSettingsGroup(const QString &group);

    QSettings *settings() const;
    QString settingsGroup() const;

protected:
    ~SettingsInterface();

private:
    QSettings *m_settings = nullptr;
    QString m_group;
};

#endif // MELIXPLOT_SETTINGSINTERFACE_H
