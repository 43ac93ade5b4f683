#ifndef WINDOWCOMPONENTS_NEXALOBJECTERRORFEEDBACKCOMPONENT_H
#define WINDOWCOMPONENTS_NEXALOBJECTERRORFEEDBACKCOMPONENT_H

#include <MelixGui/defaultguicomponent.h>

class QEvent;

// Component 32: from "setup" to "close" an event filter of the application
// object that shows one non-blocking "Error" box for every parameter write or
// command execution the controller refused. Cancelled requests (-26) and the
// codes -1004, -1072 and -6402 are not reported; reads never are. The filter
// never consumes an event.
class NexalObjectErrorFeedbackComponent : public melix::DefaultGuiComponent
{
    Q_OBJECT
public:
    NexalObjectErrorFeedbackComponent(melix::ResourcePool *pool, QObject *parent);
    ~NexalObjectErrorFeedbackComponent() override;

    bool canSetup(bool report) override;
    bool canProcess(bool report) override;
    bool canClose(bool report) override;
    // Installs the filter on QCoreApplication::instance().
    void _setup() override;
    // Removes it.
    void _close() override;

    // Whether a failed request of this type and code gets a box.
    static bool isReported(int requestType, int code);

    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // WINDOWCOMPONENTS_NEXALOBJECTERRORFEEDBACKCOMPONENT_H
