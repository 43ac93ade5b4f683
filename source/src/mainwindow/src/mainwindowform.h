#ifndef MAINWINDOW_MAINWINDOWFORM_H
#define MAINWINDOW_MAINWINDOWFORM_H

#include <QList>

class MelixBistateLED;
class MelixLabel;
class MelixTransparentWidget;
class MelixTristateLED;
class QFrame;
class QLabel;
class QMainWindow;
class QPushButton;
class QWidget;

// The main window's form: the top bar with the menu and help buttons, the
// device identity, the status indicators and the system-message counters,
// and below it the central device-control area. Every widget is owned by the
// window it is set up on; the form only points at them.
class MainWindowForm
{
public:
    // Builds the widgets on the window (object name, size, title, central
    // widget). Every indicator group is created visible.
    void setupUi(QMainWindow *window);

    // The indicator groups that follow the system model, in the order they
    // are hidden.
    QList<QWidget *> emissionIndicators() const;

    QWidget *centralWidget = nullptr;
    QFrame *_MainMenuBar = nullptr;
    QPushButton *_MainMenuButton = nullptr;
    QPushButton *_HelpButton = nullptr;
    QPushButton *pushButton_6 = nullptr;
    QLabel *label = nullptr;
    MelixLabel *melixLabelSystemType = nullptr;
    MelixLabel *melixLabelSerialNumber_2 = nullptr;
    MelixLabel *melixLabelSerialNumber = nullptr;

    MelixTransparentWidget *_Uv266StandbyTransparentWidget = nullptr;
    MelixBistateLED *melix_bistate_led_7 = nullptr;
    QLabel *label_14 = nullptr;
    MelixTransparentWidget *_OrvalinStandbyTransparentWidget = nullptr;
    MelixBistateLED *melix_bistate_led_11 = nullptr;
    QLabel *label_17 = nullptr;
    MelixTransparentWidget *_OrvalinEmissionTransparentWidget = nullptr;
    MelixBistateLED *melix_bistate_led_10 = nullptr;
    QLabel *label_16 = nullptr;
    MelixTransparentWidget *_Uv266EmissionTransparentWidget = nullptr;
    MelixBistateLED *melix_bistate_led_5 = nullptr;
    QLabel *label_12 = nullptr;
    MelixTransparentWidget *_Laser1EmissionTransparentWidget = nullptr;
    MelixBistateLED *melix_bistate_led_6 = nullptr;
    QLabel *label_13 = nullptr;
    MelixTransparentWidget *_GlobalEmissionTransparentWidget = nullptr;
    MelixBistateLED *melix_bistate_led = nullptr;
    QLabel *label_3 = nullptr;

    MelixTransparentWidget *_DualLaserTransparentWidget = nullptr;
    MelixTransparentWidget *_DualLaserEmissionTransparentWidget = nullptr;
    MelixBistateLED *melix_bistate_led_8 = nullptr;
    MelixBistateLED *melix_bistate_led_9 = nullptr;
    MelixTransparentWidget *_DualLaserLockTransparentWidget = nullptr;
    MelixTristateLED *_MasterLockLedInShgLeds_2 = nullptr;
    MelixTristateLED *_MasterLockLedInShgLeds_3 = nullptr;
    MelixTransparentWidget *_DualLaserScanTransparentWidget = nullptr;
    MelixBistateLED *MasterScanLed_4 = nullptr;
    MelixBistateLED *ShgScanLed_4 = nullptr;
    MelixTransparentWidget *_DualLaserMoxstatTransparentWidget = nullptr;
    MelixTristateLED *melix_tristate_led_5 = nullptr;
    MelixTristateLED *melix_tristate_led_4 = nullptr;

    MelixTransparentWidget *_FhgShgMasterLockAndScan = nullptr;
    MelixTristateLED *_MasterLockLedInFhgLeds = nullptr;
    MelixBistateLED *MasterScanLed_2 = nullptr;
    MelixTristateLED *ShgLockTristateLed_2 = nullptr;
    MelixBistateLED *ShgScanLed_2 = nullptr;
    MelixTristateLED *FhgLockTristateLed = nullptr;
    MelixBistateLED *FhgScanLed = nullptr;

    MelixTransparentWidget *_ShgMasterLockAndScan = nullptr;
    MelixTristateLED *_MasterLockLedInShgLeds = nullptr;
    MelixBistateLED *MasterScanLed = nullptr;
    MelixTristateLED *ShgLockTristateLed = nullptr;
    MelixBistateLED *ShgScanLed = nullptr;

    MelixTransparentWidget *_MasterLockAndScan = nullptr;
    MelixTransparentWidget *_MasterLockWidgetInMasterLeds = nullptr;
    MelixTristateLED *melixTristateLedLock = nullptr;
    QLabel *labelLockLed = nullptr;
    MelixTransparentWidget *_MasterScanWidget = nullptr;
    MelixBistateLED *melix_bistate_led_2 = nullptr;
    QLabel *label_2 = nullptr;

    MelixTransparentWidget *_Laser1MoxstatTransparentWidget = nullptr;
    MelixTristateLED *melix_tristate_led = nullptr;
    QLabel *label_15 = nullptr;

    MelixBistateLED *melixBistateLedError = nullptr;
    MelixLabel *melixLabelNewErrors = nullptr;
    MelixLabel *melixLabelAllErrors = nullptr;
    QPushButton *pushButton_7 = nullptr;
    QLabel *label_7 = nullptr;

    MelixTransparentWidget *_CentralDeviceControlArea = nullptr;
};

#endif // MAINWINDOW_MAINWINDOWFORM_H
