/*
 * Loads the test device description from disk in one read; a file that cannot be opened yields an
 * empty array.
 */
#include "widgettestsupport.h"

#include "testpeer/scriptedcontroller.h"

#include <QFile>

namespace widgettest {

QByteArray testDeviceXml()
{
    QFile file(QString::fromStdString(testpeer::ScriptedController::testDescriptionPath()));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace widgettest
