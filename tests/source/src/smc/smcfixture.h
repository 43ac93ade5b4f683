#ifndef SMC_TESTS_SMCFIXTURE_H
#define SMC_TESTS_SMCFIXTURE_H

// The SMC items against the scripted controller that serves the program's
// compiled-in description: scan records pushed as float32 blobs, real values
// pushed on the monitoring line, and the Python reference.

#include "melixtest/productdevice.h"

#include "testpeer/literal.h"

#include <QApplication>
#include <QByteArray>
#include <QMouseEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QVector>
#include <QtEndian>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

namespace smctest {

using namespace std::chrono_literals;

// The bytes of a scan record: little-endian float32 values.
inline QByteArray floatRecord(const QVector<double> &values)
{
    QByteArray bytes(values.size() * 4, '\0');
    for (int i = 0; i < values.size(); ++i) {
        const float value = float(values.at(i));
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, bytes.data() + 4 * i);
    }
    return bytes;
}

// Sends a mouse event straight to the widget (the offscreen platform moves no
// cursor).
inline void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A left-button drag from one point to another.
inline void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    sendMouse(widget, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A number written with Python's float.hex(), or "nan", "inf", "-inf".
inline double fromHex(const QString &text)
{
    if (text == QLatin1String("nan"))
        return std::nan("");
    if (text == QLatin1String("inf"))
        return HUGE_VAL;
    if (text == QLatin1String("-inf"))
        return -HUGE_VAL;
    return std::strtod(text.toLatin1().constData(), nullptr);
}

// Same value, NaN equal to NaN.
inline bool sameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// The reference's answer to the request (see smc_reference.py).
inline QJsonObject runReference(const QJsonObject &request)
{
    QProcess python;
    python.start(QStringLiteral(SMC_PYTHON), {QStringLiteral(SMC_REFERENCE_SCRIPT)});
    if (!python.waitForStarted(30000))
        return {};
    python.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

class SmcDevice : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        melixtest::ProductDevice::SetUp();
        if (!peer)
            return;
        // Scan records that hold one value, as after a first scan.
        for (int laser = 1; laser <= 4; ++laser) {
            for (const char *word : {"output", "stokes", "PD1", "PD2", "plateaus", "sum", "fine-in1"}) {
                try {
                    peer->setValue(scanPath(laser, word),
                                   testpeer::Literal::binary(floatRecord({0.0}).toStdString()));
                } catch (const std::exception &) {
                    // A fixture that renamed or dropped the record.
                }
            }
        }
    }

    // The device layer sends each next "(add" and "(remove" from the event
    // loop, so these wait with the event loop running: blocking in the
    // controller's own wait would hold back every telegram after the first.
    bool waitForSubscription(const std::string &path) const
    {
        return waitFor([&] { return peer->waitForSubscription(path, 0ms); });
    }

    bool waitForNoSubscription(const std::string &path) const
    {
        return waitFor([&] { return peer->waitForNoSubscription(path, 0ms); });
    }

    // Sets the record and pushes it once the controller has its subscription.
    void pushRecord(const std::string &path, const QByteArray &bytes)
    {
        ASSERT_TRUE(waitForSubscription(path)) << path;
        peer->setValue(path, testpeer::Literal::binary(bytes.toStdString()));
        peer->push(path);
    }

    void pushReal(const std::string &path, double value)
    {
        ASSERT_TRUE(waitForSubscription(path)) << path;
        peer->setValue(path, testpeer::Literal::real(value));
        peer->push(path);
    }

    void pushInt(const std::string &path, int value)
    {
        ASSERT_TRUE(waitForSubscription(path)) << path;
        peer->setValue(path, std::to_string(value));
        peer->push(path);
    }

    static std::string scanPath(int laser, const char *word)
    {
        return "laser" + std::to_string(laser) + ":dl:smc:scan:data:" + word;
    }
};

} // namespace smctest

#endif // SMC_TESTS_SMCFIXTURE_H
