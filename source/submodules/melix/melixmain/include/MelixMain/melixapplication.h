#ifndef MELIXMAIN_MELIXAPPLICATION_H
#define MELIXMAIN_MELIXAPPLICATION_H

#include <QApplication>

#include <new>

namespace melix {

// The QApplication of the process. Sets the default locale to "en_US" and turns
// exceptions that escape event delivery into Fatal Error log records instead of
// letting them end the process uncontrolled.
class MelixApplication : public QApplication
{
    Q_OBJECT
public:
    MelixApplication(int &argc, char **argv);
    ~MelixApplication() override;

    // QApplication::notify; an exception thrown while delivering the event is
    // published as a Fatal Error record (a std::bad_alloc goes to
    // handleOutOfMemory) and the event counts as not handled.
    bool notify(QObject *receiver, QEvent *event) override;

    // Publishes the out-of-memory Fatal Error record; products show their own
    // box here.
    virtual void handleOutOfMemory(const std::bad_alloc &error);
};

} // namespace melix

#endif // MELIXMAIN_MELIXAPPLICATION_H
