/*
 * Turns numeric result codes into English text and makes the request types known to Qt's meta-type
 * system. The other text functions build on nexalErrorMessage, one wrapping it for logs and one
 * rewording it for user level changes. Registration can be repeated freely and also happens once
 * at start-up.
 */
#include "MelixNexal/nexalrequesterror.h"

#include "MelixNexal/nexalrequesttype.h"

namespace melix {

NexalRequestError::NexalRequestError() = default;

// The text is kept as given and not looked up from the code, so a caller can use a code outside
// the table with its own wording, as changeUserLevel does with -10000.
NexalRequestError::NexalRequestError(int code, const QString &text)
    : m_code(code)
    , m_text(text)
{
}

QString nexalErrorMessage(int code, bool emptyForSuccess)
{
    switch (code) {
    case 4:
        return QStringLiteral("parameter already set");
    case 3:
        return QStringLiteral("string need quotes");
    case 2:
        return QStringLiteral("parameter clipped to nearest limit");
    case 1:
        return QStringLiteral("parameter ignored");
    case 0:
        // Callers that show the text only when something went wrong ask for an empty string; log
        // lines ask for the word.
        return emptyForSuccess ? QString() : QStringLiteral("success");
    case -1:
        return QStringLiteral("invalid argument");
    case -2:
        return QStringLiteral("bad format");
    case -3:
        return QStringLiteral("no such parameter");
    case -4:
        return QStringLiteral("not implemented");
    case -5:
        return QStringLiteral("unknown function");
    case -6:
        return QStringLiteral("insufficient memory");
    case -7:
        return QStringLiteral("bad result");
    case -8:
        return QStringLiteral("internal firmware error");
    case -9:
        return QStringLiteral("symbol expected");
    case -10:
        return QStringLiteral("parameter not readable");
    case -11:
        return QStringLiteral("parameter not settable");
    case -12:
        return QStringLiteral("parameter has no set value");
    case -13:
        return QStringLiteral("parameter not callable");
    case -14:
        return QStringLiteral("missing argument");
    case -15:
        return QStringLiteral("too many arguments");
    case -16:
        return QStringLiteral("device access error");
    case -17:
        return QStringLiteral("file access error");
    case -18:
        return QStringLiteral("device busy");
    case -19:
        return QStringLiteral("timeout error");
    case -20:
        return QStringLiteral("unavailable on this system");
    case -21:
        return QStringLiteral("BASE64 data incomplete");
    case -22:
        return QStringLiteral("no access");
    case -23:
        return QStringLiteral("broken pipe");
    case -24:
        return QStringLiteral("already connected");
    case -25:
        return QStringLiteral("not connected");
    case -26:
        return QStringLiteral("operation canceled");
    case -27:
        return QStringLiteral("syntax error");
    default:
        return QStringLiteral("???");
    }
}

// For -19 this gives Error-Code:'-19' Error-Message:'timeout error'. Success is spelled out so
// that the quotes are never empty.
QString nexalErrorText(int code)
{
    return QStringLiteral("Error-Code:'%1' Error-Message:'%2'")
        .arg(code)
        .arg(nexalErrorMessage(code, false));
}

QString userLevelChangeMessage(int code)
{
    // When the user level is changed, these two codes are presented as a rejected password instead
    // of "invalid argument" and "bad format". Other codes keep their general text, and success
    // gives an empty one.
    if (code == -1 || code == -2)
        return QStringLiteral("Invalid Password");
    return nexalErrorMessage(code, true);
}

void registerNexalMetaTypes()
{
    // The static local runs the registration once, however many parameters are constructed. The
    // names include the namespace because a queued connection looks types up by the spelling in
    // the signal's signature.
    static const bool registered = [] {
        qRegisterMetaType<melix::NexalRequestError>("melix::NexalRequestError");
        qRegisterMetaType<melix::NexalRequestType>("melix::NexalRequestType");
        qRegisterMetaType<melix::NexalParameterRequestType>("melix::NexalParameterRequestType");
        return true;
    }();
    Q_UNUSED(registered)
}

namespace {
// Queued signals carry these types, so they are known before any object exists.
const bool metaTypesRegisteredAtStart = (registerNexalMetaTypes(), true);
} // namespace

} // namespace melix
