#include "MelixMain/messageboxlogmessagehandler.h"

#include "MelixMain/defaultlogmessageformatter.h"
#include "MelixMain/logmessage.h"

#include <QApplication>
#include <QByteArray>
#include <QMessageBox>

#include <cstdio>

namespace melix {

MessageBoxLogMessageHandler::MessageBoxLogMessageHandler() = default;

MessageBoxLogMessageHandler::~MessageBoxLogMessageHandler() = default;

void MessageBoxLogMessageHandler::handle(LogMessage &record)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // No widgets can exist without a QApplication; the record still must not
        // vanish, so it goes to standard error.
        const QByteArray line = DefaultLogMessageFormatter().format(record).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        std::fflush(stderr);
        return;
    }

    QMessageBox::Icon icon = QMessageBox::Critical;
    switch (record.level()) {
    case LogMessage::Debug:
    case LogMessage::Info:
        icon = QMessageBox::Information;
        break;
    case LogMessage::Warning:
        icon = QMessageBox::Warning;
        break;
    default:
        icon = QMessageBox::Critical;
        break;
    }

    QString title = logLevelName(record.level());
    if (record.isInternal())
        title += QStringLiteral(" (Internal)");

    QMessageBox box(icon, title, QString(), QMessageBox::Ok);
    // Record texts may carry device texts; they are never interpreted as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(record.text());
    box.setDetailedText(record.details());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace melix
