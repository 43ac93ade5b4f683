#ifndef WINDOWCOMPONENTS_SPINBOXUNITSWITCHER_H
#define WINDOWCOMPONENTS_SPINBOXUNITSWITCHER_H

#include <QObject>

#include <memory>

class SpinBoxUnitSwitcherSettings;

// Gives spin boxes the unit of the channel that an output-channel parameter
// selects: on every value of the parameter (subscribed at 100 ms) each live
// spin box gets the suffix " " + prefix + unit + suffix.
class SpinBoxUnitSwitcher : public QObject
{
    Q_OBJECT
public:
    // Takes ownership of settings.
    SpinBoxUnitSwitcher(SpinBoxUnitSwitcherSettings *settings, QObject *parent = nullptr);
    ~SpinBoxUnitSwitcher() override;

    const SpinBoxUnitSwitcherSettings &settings() const { return *m_settings; }

public slots:
    void valueChanged(int value);

private:
    std::unique_ptr<SpinBoxUnitSwitcherSettings> m_settings;
};

#endif // WINDOWCOMPONENTS_SPINBOXUNITSWITCHER_H
