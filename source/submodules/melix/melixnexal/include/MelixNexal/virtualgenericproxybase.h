#ifndef MELIXNEXAL_VIRTUALGENERICPROXYBASE_H
#define MELIXNEXAL_VIRTUALGENERICPROXYBASE_H

#include "MelixNexal/nexalparameter.h"
#include "MelixNexal/nexalparametervalue.h"
#include "MelixNexal/virtualmethoddispatcher.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace melix {

// Common base of the virtual parameters that present the values of other
// parameters (their sources): the typed signals widgets bind to, the typed
// setters, and the publication of a value record as signals. What a value is
// and what a write does is left to the subclasses. Its type name is its class
// name; its object kind is 9.
class VirtualGenericProxyBase : public NexalParameter
{
    Q_OBJECT
public:
    VirtualGenericProxyBase(QObject *parent, const QString &name);
    ~VirtualGenericProxyBase() override;

    using NexalParameter::valueChanged;

    QString typeName() const override;
    int objectKind() const override;

    // The typed signals and setters first, then the parameter's general forms.
    bool connectToObject(const QObject *object, const char *member) override;

    // There is no query retry.
    void stopQueryRetry() override;

    // Publishes a record as signals. A record with an error code below 0
    // emits, as asked for, the four-argument QVariant form with an invalid
    // value and the typed four-argument form of the record value's type with
    // that type's empty value (both with a null time stamp), and logs the
    // error; the one-argument forms are not emitted. Otherwise a valid value
    // emits, as asked for, valueChanged(QVariant) and its four-argument form,
    // then the typed one-argument and four-argument forms of the value's type
    // (bool, int, double, QString, QByteArray, QVariantList; other types emit
    // no typed signal). An invalid value emits nothing.
    void emitValue(const melix::NexalParameterValue &record, bool variantSignals,
                   bool typedSignals);

public slots:
    // Writes through _writeValue; true when the write was made.
    bool setValue(QVariant value) override;
    bool setValue(bool value);
    bool setValue(int value);
    bool setValue(double value);
    bool setValue(QString value);
    bool setValue(QByteArray value);
    bool setValue(QVariantList value);

signals:
    void valueChanged(bool value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(bool value);
    void valueChanged(int value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(int value);
    void valueChanged(double value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(double value);
    void valueChanged(QString value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(QString value);
    void valueChanged(QByteArray value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(QByteArray value);
    void valueChanged(QVariantList value, QDateTime timestamp, melix::NexalRequestError error,
                      melix::NexalParameterRequestType request_type);
    void valueChanged(QVariantList value);

protected:
    // Carries out a write; true when it was made.
    virtual bool _writeValue(QVariant value) = 0;
    // Publishes the internal Warning that a source is gone, with this
    // proxy's type and name as details.
    void reportMissingSource(const QString &text) const;
    // The slot a proxy connects its sources' values to
    // (_sourceParameterValueChanged), in the form connectToObject takes.
    static const char *const sourceValueSlot;

    VirtualMethodDispatcher m_dispatcher;
};

} // namespace melix

#endif // MELIXNEXAL_VIRTUALGENERICPROXYBASE_H
