/*
 * Shared ground of the single-source and multi-source proxies. The setValue overloads all lead to
 * _writeValue, which the subclasses implement, and results come back through emitValue, which
 * turns one record into variant and typed valueChanged signals. Typed connections are tried by
 * m_dispatcher before the base class.
 */
#include "MelixNexal/virtualgenericproxybase.h"

#include <MelixMain/logmessage.h>

namespace melix {

VirtualGenericProxyBase::VirtualGenericProxyBase(QObject *parent, const QString &name)
    : NexalParameter(parent, nullptr, name)
    , m_dispatcher(this)
{
}

VirtualGenericProxyBase::~VirtualGenericProxyBase() = default;

// The leading 1 is the code that SLOT() puts before a signature. The text is matched by name at
// run time, so it must change together with _sourceParameterValueChanged in both proxy classes; a
// mismatch still compiles but does not connect.
const char *const VirtualGenericProxyBase::sourceValueSlot =
    "1_sourceParameterValueChanged(QVariant, QDateTime, melix::NexalRequestError, "
    "melix::NexalParameterRequestType)";

void VirtualGenericProxyBase::reportMissingSource(const QString &text) const
{
    LogMessage(LogMessage::Warning)
        .setInternal(true)
        .setText(text)
        .setDetails(QStringLiteral("VirtualType:'%1' VirtualName:'%2'").arg(typeName(), fullName()))
        .publish();
}

QString VirtualGenericProxyBase::typeName() const
{
    return m_dispatcher.typeName();
}

int VirtualGenericProxyBase::objectKind() const
{
    return NexalObjectKindVirtualParameter;
}

bool VirtualGenericProxyBase::connectToObject(const QObject *object, const char *member)
{
    // A false answer covers both an unmatched signature and a failed connect, and in either case
    // the base class tries next.
    if (m_dispatcher.connectToObject(object, member))
        return true;
    return NexalParameter::connectToObject(object, member);
}

void VirtualGenericProxyBase::stopQueryRetry()
{
}

bool VirtualGenericProxyBase::setValue(QVariant value)
{
    return _writeValue(value);
}

bool VirtualGenericProxyBase::setValue(bool value)
{
    return _writeValue(QVariant(value));
}

bool VirtualGenericProxyBase::setValue(int value)
{
    // The QVariant keeps the exact type of the overload, which conversions test: setValue(5)
    // arrives as an Int, so a proxy that accepts only a Double refuses it, while setValue(5.0)
    // passes.
    return _writeValue(QVariant(value));
}

bool VirtualGenericProxyBase::setValue(double value)
{
    return _writeValue(QVariant(value));
}

bool VirtualGenericProxyBase::setValue(QString value)
{
    return _writeValue(QVariant(value));
}

bool VirtualGenericProxyBase::setValue(QByteArray value)
{
    return _writeValue(QVariant(value));
}

bool VirtualGenericProxyBase::setValue(QVariantList value)
{
    return _writeValue(QVariant(value));
}

void VirtualGenericProxyBase::emitValue(const NexalParameterValue &record, bool variantSignals,
                                        bool typedSignals)
{
    const NexalRequestError &error = record.error;
    const NexalParameterRequestType type = record.request_type;

    // Errors go out only through the four-argument signals, with blank values and no timestamp; a
    // listener on a one-argument signal does not hear of them. Positive codes are not errors here
    // and take the normal path below.
    if (error.code() < 0) {
        if (variantSignals)
            emit valueChanged(QVariant(), QDateTime(), error, type);
        if (typedSignals) {
            // The record's value only selects the typed signal. That is why the conversion guard
            // puts a neutral value into a failed record: with QVariant(false) Bool listeners
            // receive the error, with an invalid value no typed signal is sent.
            switch (record.value.userType()) {
            case QMetaType::Bool:
                emit valueChanged(false, QDateTime(), error, type);
                break;
            case QMetaType::Int:
                emit valueChanged(0, QDateTime(), error, type);
                break;
            case QMetaType::Double:
                emit valueChanged(0.0, QDateTime(), error, type);
                break;
            case QMetaType::QString:
                emit valueChanged(QString(), QDateTime(), error, type);
                break;
            case QMetaType::QByteArray:
                emit valueChanged(QByteArray(), QDateTime(), error, type);
                break;
            case QMetaType::QVariantList:
                emit valueChanged(QVariantList(), QDateTime(), error, type);
                break;
            default:
                break;
            }
        }
        LogMessage(LogMessage::Warning)
            .setText(QStringLiteral("Request error for virtual parameter '%1'").arg(fullName()))
            .setDetails(QStringLiteral("ErrorCode:%1 ErrorMessage:%2").arg(error.code()).arg(error.text()))
            .publish();
        return;
    }

    const QVariant &value = record.value;
    // A record without error and without value, such as the report of a write, emits nothing.
    if (!value.isValid())
        return;

    if (variantSignals) {
        emit valueChanged(value);
        emit valueChanged(value, record.timestamp, error, type);
    }
    if (!typedSignals)
        return;
    // The type is compared exactly, without conversion: a 64-bit integer reaches the variant
    // signals but no typed one.
    switch (value.userType()) {
    case QMetaType::Bool:
        emit valueChanged(value.toBool());
        emit valueChanged(value.toBool(), record.timestamp, error, type);
        break;
    case QMetaType::Int:
        emit valueChanged(value.toInt());
        emit valueChanged(value.toInt(), record.timestamp, error, type);
        break;
    case QMetaType::Double:
        emit valueChanged(value.toDouble());
        emit valueChanged(value.toDouble(), record.timestamp, error, type);
        break;
    case QMetaType::QString:
        emit valueChanged(value.toString());
        emit valueChanged(value.toString(), record.timestamp, error, type);
        break;
    case QMetaType::QByteArray:
        emit valueChanged(value.toByteArray());
        emit valueChanged(value.toByteArray(), record.timestamp, error, type);
        break;
    case QMetaType::QVariantList:
        emit valueChanged(value.toList());
        emit valueChanged(value.toList(), record.timestamp, error, type);
        break;
    default:
        break;
    }
}

} // namespace melix
