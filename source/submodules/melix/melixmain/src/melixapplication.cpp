/*
 * Routes Qt event delivery through a try block, so an exception leaving an event handler ends as a
 * fatal log message instead of unwinding through the event loop. After a caught exception the
 * event is reported as not handled.
 */
#include "MelixMain/melixapplication.h"

#include "MelixMain/logmessage.h"

#include <QLocale>

#include <exception>
#include <typeinfo>

namespace melix {

MelixApplication::MelixApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

MelixApplication::~MelixApplication() = default;

bool MelixApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &error) {
        // std::bad_alloc derives from std::exception, so this handler has to come first; below the
        // general one it would not be reached.
        handleOutOfMemory(error);
    } catch (const std::exception &error) {
        LogMessage(LogMessage::FatalError)
            .setInternal(true)
            .setText(QStringLiteral("Caught an exception! What: '%1'")
                         .arg(QString::fromUtf8(error.what())))
            .setDetails(QStringLiteral("Instance: '%1'")
                            .arg(QString::fromLatin1(typeid(error).name())))
            .publish();
    } catch (...) {
        LogMessage(LogMessage::FatalError)
            .setInternal(true)
            .setText(QStringLiteral("Caught an exception with unknown type!"))
            .publish();
    }
    return false;
}

// Unlike the other two reports this one is not marked internal. Both values go into one arg()
// call, so a '%1' or '%2' inside them is not replaced in turn.
void MelixApplication::handleOutOfMemory(const std::bad_alloc &error)
{
    LogMessage(LogMessage::FatalError)
        .setText(QStringLiteral("Out of memory! The application could not reserve enough memory "
                                "and needs to close."))
        .setDetails(QStringLiteral("Internal Error Details:\nWhat: '%2'\nInstance: '%1'")
                        .arg(QString::fromLatin1(typeid(error).name()),
                             QString::fromUtf8(error.what())))
        .publish();
}

} // namespace melix
