#ifndef MAINWINDOW_KYRPROMELIXAPPLICATION_H
#define MAINWINDOW_KYRPROMELIXAPPLICATION_H

#include <MelixMain/melixapplication.h>

// The program's application object. Read-only spin boxes lose their arrows
// and get a right padding; an out-of-memory failure during event delivery is
// told in a box that offers to reset the parameter trace's memory depth, and
// ends the event loop with -1.
class KyrProMelixApplication : public melix::MelixApplication
{
    Q_OBJECT
public:
    KyrProMelixApplication(int &argc, char **argv);
    ~KyrProMelixApplication() override;

    void handleOutOfMemory(const std::bad_alloc &error) override;

    // The two keys of the parameter trace's memory depth that Reset removes.
    static const char *const MemoryDepthTotalMinutesKey;
    static const char *const MemoryDepthSampleIntervalKey;
};

#endif // MAINWINDOW_KYRPROMELIXAPPLICATION_H
