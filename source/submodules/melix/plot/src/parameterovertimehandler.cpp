#include "MelixPlot/parameterovertimehandler.h"

#include "MelixMain/logmessage.h"
#include "MelixNexal/nexalparameter.h"
#include "MelixPlot/melixqwtnaninfexcludingdynamicplotcurve.h"

#include <qwt_text.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

double ParameterOverTimeHandler::errorValue()
{
    const std::uint64_t bits = 0x7FF0000000000001ULL;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

ParameterOverTimeHandler *ParameterOverTimeHandler::createWithCurve(
    melix::NexalParameter *parameter, int capacity, const QString &title)
{
    auto *curve = new MelixQwtNanInfExcludingDynamicPlotCurve(capacity);
    curve->setTitle(title.isNull() && parameter ? parameter->fullName() : title);
    return new ParameterOverTimeHandler(parameter, curve);
}

ParameterOverTimeHandler::ParameterOverTimeHandler(melix::NexalParameter *parameter,
                                                   MelixQwtDynamicPlotCurve *curve)
    : m_curve(curve)
    , m_parameter(parameter)
    , m_errorValue(errorValue())
{
    if (parameter) {
        connect(parameter,
                qOverload<QVariant, QDateTime, melix::NexalRequestError,
                          melix::NexalParameterRequestType>(&melix::NexalParameter::valueChanged),
                this, &ParameterOverTimeHandler::_parameterValueChanged);
    }
}

ParameterOverTimeHandler::~ParameterOverTimeHandler()
{
    delete m_curve;
}

MelixQwtDynamicPlotCurve *ParameterOverTimeHandler::curve() const
{
    return m_curve;
}

melix::NexalParameter *ParameterOverTimeHandler::parameter() const
{
    return m_parameter.data();
}

int ParameterOverTimeHandler::subscriptionIntervalMs() const
{
    return m_subscriptionIntervalMs;
}

bool ParameterOverTimeHandler::isActive() const
{
    return m_active;
}

void ParameterOverTimeHandler::subscribe()
{
    if (m_parameter)
        m_parameter->subscribe(this, nullptr, static_cast<uint>(m_subscriptionIntervalMs),
                               m_subscriptionThreshold);
}

void ParameterOverTimeHandler::setInterval(int samplingIntervalMs)
{
    const float product = static_cast<float>(samplingIntervalMs) * m_subscriptionFactor;
    m_subscriptionIntervalMs = static_cast<int>(std::max(0.0f, product));
    // The parameter keeps the first wish of a subscriber: the old one goes
    // first, so that the new interval is the one in force.
    if (m_active && m_parameter) {
        m_parameter->unsubscribe(this, nullptr);
        subscribe();
    }
}

void ParameterOverTimeHandler::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        subscribe();
    else if (m_parameter)
        m_parameter->unsubscribe(this, nullptr);
}

void ParameterOverTimeHandler::_parameterValueChanged(QVariant value, QDateTime timestamp,
                                                      melix::NexalRequestError error)
{
    Q_UNUSED(timestamp)
    if (!m_parameter || sender() != m_parameter.data())
        return;
    if (error.code() < 0) {
        m_errorPending = true;
        return;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) {
        melix::LogMessage(melix::LogMessage::Warning)
            .setInternal(true)
            .setText(QStringLiteral("%1: cannot convert monitored value from parameter '%2' to "
                                    "double")
                         .arg(QStringLiteral("ParameterOverTimeHandler"), m_parameter->fullName()))
            .publish();
        return;
    }
    m_lastValue = number;
    // The instant in UTC: a local time would ask the time zone (and the file
    // system) for every value of every traced parameter.
    m_lastArrival = QDateTime::currentDateTimeUtc();
    m_errorPending = false;
}

void ParameterOverTimeHandler::writeSample(double x, double y)
{
    // A time that is not after the newest one (the clock stepped back, or two
    // ticks in one millisecond) is replaced by a NaN time; the curve takes it
    // and the order starts again after it.
    if (!m_curve->appendSample(x, y))
        m_curve->appendSample(std::numeric_limits<double>::quiet_NaN(), y);
}

bool ParameterOverTimeHandler::sampleTick(const QDateTime &now)
{
    if (!m_active)
        return false;
    const double x = static_cast<double>(now.toMSecsSinceEpoch());
    if (m_errorPending || !m_lastArrival.isValid()) {
        writeSample(x, m_errorValue);
        return false;
    }
    writeSample(x, m_lastValue);
    return true;
}
