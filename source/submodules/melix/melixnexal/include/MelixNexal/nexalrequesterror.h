#ifndef MELIXNEXAL_NEXALREQUESTERROR_H
#define MELIXNEXAL_NEXALREQUESTERROR_H

#include <QMetaType>
#include <QString>

namespace melix {

// Outcome delivered with every request result: 0 success, a positive code is a
// device warning, a negative code an error. The device layer's own code for
// conditions it detects itself (nothing queued, a value it cannot convert, a
// missing source) is -10000.
class NexalRequestError
{
public:
    NexalRequestError();
    NexalRequestError(int code, const QString &text);

    int code() const { return m_code; }
    QString text() const { return m_text; }
    void setCode(int code) { m_code = code; }
    void setText(const QString &text) { m_text = text; }

    bool isSuccess() const { return m_code == 0; }
    bool isWarning() const { return m_code > 0; }
    bool isError() const { return m_code < 0; }

    bool operator==(const NexalRequestError &other) const
    {
        return m_code == other.m_code && m_text == other.m_text;
    }
    bool operator!=(const NexalRequestError &other) const { return !(*this == other); }

private:
    int m_code = 0;
    QString m_text;
};

// Text of an SDK or device result code; "???" for codes without a text. Code 0
// gives "success", or the empty string when emptyForSuccess is set.
QString nexalErrorMessage(int code, bool emptyForSuccess = false);

// "Error-Code:'<code>' Error-Message:'<text>'"
QString nexalErrorText(int code);

// Outcome text of a user-level change: "Invalid Password" for -1 and -2, else
// the code's text (empty on success).
QString userLevelChangeMessage(int code);

// Registers the value types of the device layer with Qt's meta-type system
// (also done automatically when the program starts). Safe to call repeatedly.
void registerNexalMetaTypes();

} // namespace melix

Q_DECLARE_METATYPE(melix::NexalRequestError)

#endif // MELIXNEXAL_NEXALREQUESTERROR_H
