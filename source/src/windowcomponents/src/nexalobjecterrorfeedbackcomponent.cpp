#include "WindowComponents/nexalobjecterrorfeedbackcomponent.h"

#include <MelixNexal/nexalevent.h>
#include <MelixNexal/nexalrequesttype.h>

#include <QApplication>
#include <QMessageBox>

namespace {

// Codes that are not the user's business: a cancelled request and three
// codes the controller uses for conditions the windows show by themselves.
bool isSilentCode(int code)
{
    return code == -26 || code == -1004 || code == -1072 || code == -6402;
}

} // namespace

NexalObjectErrorFeedbackComponent::NexalObjectErrorFeedbackComponent(melix::ResourcePool *pool,
                                                                     QObject *parent)
    : melix::DefaultGuiComponent(pool, parent)
{
}

NexalObjectErrorFeedbackComponent::~NexalObjectErrorFeedbackComponent()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool NexalObjectErrorFeedbackComponent::canSetup(bool)
{
    return true;
}

bool NexalObjectErrorFeedbackComponent::canProcess(bool)
{
    return true;
}

bool NexalObjectErrorFeedbackComponent::canClose(bool)
{
    return true;
}

void NexalObjectErrorFeedbackComponent::_setup()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

void NexalObjectErrorFeedbackComponent::_close()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool NexalObjectErrorFeedbackComponent::isReported(int requestType, int code)
{
    if (code >= 0)
        return false;
    if (requestType != int(melix::NexalRequestType::SET)
        && requestType != int(melix::NexalRequestType::CMD_EXEC))
        return false;
    return !isSilentCode(code);
}

bool NexalObjectErrorFeedbackComponent::eventFilter(QObject *, QEvent *event)
{
    // Sees every event of the application: the type comparison comes first.
    if (event->type() != melix::NexalEvent::Type)
        return false;
    const auto *result = static_cast<const melix::NexalEvent *>(event);
    // Most results are reads and monitoring updates: their kind decides
    // before the error (with its text) is looked at.
    const melix::NexalRequestType type = result->requestType();
    if (type != melix::NexalRequestType::SET && type != melix::NexalRequestType::CMD_EXEC)
        return false;
    const melix::NexalRequestError error = result->error();
    if (!isReported(int(type), error.code()))
        return false;

    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Error"), error.text(),
                                QMessageBox::Ok, QApplication::activeWindow(),
                                Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // The text comes from the controller: never interpreted as markup.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(true);
    box->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    box->show();
    return false;
}
