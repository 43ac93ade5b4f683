#ifndef MELIXWIDGETS_MELIXGROUPBOX_H
#define MELIXWIDGETS_MELIXGROUPBOX_H

#include "MelixWidgets/connectionspecificationparameterwidgetinterface.h"

#include <QGroupBox>
#include <QString>
#include <QVariant>

// A group box whose title shows a parameter: titelBeforeValue, the value's
// display text and titleAfterValue. It follows no parameter state. With
// RepolishOnNewValue, a changed title re-polishes the box and its contents,
// so that style sheets selecting on the title take effect.
class MelixGroupBox : public QGroupBox, public ConnectionSpecificationParameterWidgetInterface
{
    Q_OBJECT
    Q_PROPERTY(QString ParameterName READ nexalObjectName WRITE setNexalObjectName)
    Q_PROPERTY(bool MonitoringRequired READ monitoringRequired WRITE setMonitoringRequired)
    Q_PROPERTY(int MonitoringInterval READ monitoringInterval WRITE setMonitoringInterval)
    Q_PROPERTY(double MonitoringThreshold READ monitoringThreshold WRITE setMonitoringThreshold)
    Q_PROPERTY(QString DocumentationInfoText READ documentationInfoText)
    Q_PROPERTY(QString titelBeforeValue READ titelBeforeValue WRITE setTitelBeforeValue)
    Q_PROPERTY(QString titleAfterValue READ titleAfterValue WRITE setTitleAfterValue)
    Q_PROPERTY(QString stringValue READ stringValue)
    Q_PROPERTY(int FloatPrecision READ floatPrecision WRITE setFloatPrecision)
    Q_PROPERTY(bool RepolishOnNewValue READ repolishOnNewValue WRITE setRepolishOnNewValue)

public:
    explicit MelixGroupBox(QWidget *parent = nullptr);
    ~MelixGroupBox() override;

    Q_INVOKABLE ConnectionSpecs ConSpecs();
    Q_INVOKABLE bool melixObjectActive();

    QString documentationInfoText() const;

    QString titelBeforeValue() const { return m_titelBeforeValue; }
    void setTitelBeforeValue(const QString &text);
    QString titleAfterValue() const { return m_titleAfterValue; }
    void setTitleAfterValue(const QString &text);
    // The display text of the last value.
    QString stringValue() const { return m_valueText; }
    int floatPrecision() const { return m_floatPrecision; }
    void setFloatPrecision(int precision) { m_floatPrecision = precision; }
    bool repolishOnNewValue() const { return m_repolishOnNewValue; }
    void setRepolishOnNewValue(bool repolish) { m_repolishOnNewValue = repolish; }

public slots:
    void setValue(QVariant value);

signals:
    // The new title, only when it changed.
    void valueShownChanged(QString title);
    void activateMelixObject();
    void deactivateMelixObject();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Sets the title when it differs; true when it changed.
    bool rebuild();

    QString m_titelBeforeValue;
    QString m_titleAfterValue;
    QString m_valueText;
    int m_floatPrecision = -1;
    bool m_repolishOnNewValue = false;
};

#endif // MELIXWIDGETS_MELIXGROUPBOX_H
