/*
 * Builds the widget tree of the main window by hand: a fixed-height bar on top and the
 * device-control area below. Small helpers create lamps, captions and labels, and give each bound
 * one the name of the controller parameter it displays; the rest of setupUi() puts them together
 * from left to right. The bar holds indicator groups for several system types side by side, and
 * emissionIndicators() lists those that MainWindow hides before showing the ones that fit. The
 * widget pointers are members set in setupUi(), so that has to run before anything else uses the
 * form.
 */
#include "mainwindowform.h"

#include <MelixWidgets/melixbistateled.h>
#include <MelixWidgets/melixlabel.h>
#include <MelixWidgets/melixled.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/melixtristateled.h>

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Two names are set: the Qt object name identifies the widget, while the second one says which
// boolean parameter drives the lamp. on and off are the looks for true and false.
MelixBistateLED *bistateLed(QWidget *parent, const char *name, const char *parameter,
                            MelixLED::LedStyles on, MelixLED::LedStyles off)
{
    auto *led = new MelixBistateLED(parent);
    led->setObjectName(QString::fromLatin1(name));
    led->setNexalObjectName(QString::fromLatin1(parameter));
    led->setTrueStyle(on);
    led->setFalseStyle(off);
    return led;
}

// A lock lamp: yellow while the lock is enabled and not locked, green while
// locked, dark green otherwise.
MelixTristateLED *lockLed(QWidget *parent, const char *name, const QString &first,
                          const QString &second)
{
    // The argument order decides the colour: the first parameter goes with yellow and the second
    // with green, so swapping them would show green for a lock that has not been reached.
    auto *led = new MelixTristateLED(parent);
    led->setObjectName(QString::fromLatin1(name));
    led->setNexalObjectName(first);
    led->setNexalObjectName2(second);
    led->setStyle1(MelixLED::YellowOn);
    led->setStyle2(MelixLED::GreenOn);
    led->setStyleElse(MelixLED::GreenOff);
    return led;
}

// Derives both parameter names from one stem. "Laser1Shg" becomes
// "VirtualBool.Laser1ShgLockEnabledAndNotLocked" for yellow and
// "VirtualBool.Laser1ShgLockEnabledAndLocked" for green.
MelixTristateLED *lockLedOf(QWidget *parent, const char *name, const QString &pair)
{
    return lockLed(parent, name,
                   QStringLiteral("VirtualBool.%1LockEnabledAndNotLocked").arg(pair),
                   QStringLiteral("VirtualBool.%1LockEnabledAndLocked").arg(pair));
}

QLabel *caption(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Container for an indicator group, so that a lamp and its caption can be shown or hidden with one
// call.
MelixTransparentWidget *transparentWidget(QWidget *parent, const char *name)
{
    auto *widget = new MelixTransparentWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A lamp above its caption.
template <typename Led>
void stackLedOverCaption(MelixTransparentWidget *group, Led *led, QLabel *label)
{
    // Constructing the layout with the group installs it there, so a group may be passed to this
    // helper once and must not have a layout yet.
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(led, 0, Qt::AlignHCenter);
    layout->addWidget(label, 0, Qt::AlignHCenter);
}

// A separator made from a button two pixels wide. It takes no focus, so the Tab key passes over
// it, and the dynamic property lets a style sheet tell it from real buttons.
QPushButton *verticalLine(QWidget *parent, const char *name)
{
    auto *line = new QPushButton(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setMaximumWidth(2);
    line->setFocusPolicy(Qt::NoFocus);
    line->setProperty("isVerticalLine", true);
    return line;
}

QPushButton *squareButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // The bar is 62 high with margins of 3 above and below, and 62 - 6 = 56. Change these values
    // together.
    button->setFixedSize(56, 56);
    return button;
}

// The text set here is what the label starts with. identityLabel() goes one step further and makes
// it the value as well.
MelixLabel *boundLabel(QWidget *parent, const char *name, const char *parameter,
                       const QString &initialText)
{
    auto *label = new MelixLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setNexalObjectName(QString::fromLatin1(parameter));
    label->setText(initialText);
    return label;
}

// An identity label: the initial text stands as its value, so binding keeps
// it as the text to show while no controller's value is there (before the
// first connection and whenever the device resets the label).
MelixLabel *identityLabel(QWidget *parent, const char *name, const char *parameter,
                          const QString &initialText)
{
    MelixLabel *label = boundLabel(parent, name, parameter, initialText);
    label->setValue(initialText);
    return label;
}

QLabel *emblem(QWidget *parent, const char *name, const QString &resource)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // If the resource cannot be found the pixmap is null and the label stays blank, with no error
    // raised.
    label->setPixmap(QPixmap(resource));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Creates the widgets and stores them in the members. It is meant for one call per form, since a
// second would overwrite the pointers. In the bar, the order of the addWidget() and addLayout()
// calls is the order on screen.
void MainWindowForm::setupUi(QMainWindow *window)
{
    window->setObjectName(QStringLiteral("MainWindow"));
    // Starting size; MainWindow narrows the width to the minimum when the window is shown.
    window->resize(1097, 526);
    QSizePolicy windowPolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    window->setSizePolicy(windowPolicy);
    window->setWindowTitle(QStringLiteral("melix-kyrpro"));

    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    auto *centralLayout = new QVBoxLayout(centralWidget);
    // No gaps or margins, so the bar reaches the window edges and touches the area below.
    centralLayout->setSpacing(0);
    centralLayout->setContentsMargins(0, 0, 0, 0);

    // The top bar.
    _MainMenuBar = new QFrame(centralWidget);
    _MainMenuBar->setObjectName(QStringLiteral("_MainMenuBar"));
    _MainMenuBar->setFrameShape(QFrame::StyledPanel);
    _MainMenuBar->setFrameShadow(QFrame::Raised);
    // A fixed height means that indicator groups with two or three rows have to fit in; they
    // cannot push the bar taller.
    _MainMenuBar->setFixedHeight(62);
    _MainMenuBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *bar = new QHBoxLayout(_MainMenuBar);
    bar->setContentsMargins(3, 3, 3, 3);

    _MainMenuButton = squareButton(_MainMenuBar, "_MainMenuButton");
    bar->addWidget(_MainMenuButton);
    _HelpButton = squareButton(_MainMenuBar, "_HelpButton");
    bar->addWidget(_HelpButton);
    pushButton_6 = verticalLine(_MainMenuBar, "pushButton_6");
    bar->addWidget(pushButton_6);
    label = emblem(_MainMenuBar, "label", QStringLiteral(":/mainwindow/images/product_emblem.png"));
    bar->addWidget(label);

    auto *identity = new QVBoxLayout();
    identity->setSpacing(0);
    melixLabelSystemType = identityLabel(_MainMenuBar, "melixLabelSystemType", "system-type",
                                         QStringLiteral("No system type"));
    // Displays the system label, not a second serial number; the serial number is in
    // melixLabelSerialNumber below.
    melixLabelSerialNumber_2 =
        identityLabel(_MainMenuBar, "melixLabelSerialNumber_2", "VirtualString.TruncatedSystemLabel",
                      QStringLiteral("No system label"));
    melixLabelSerialNumber = identityLabel(_MainMenuBar, "melixLabelSerialNumber", "serial-number",
                                           QStringLiteral("No serial number"));
    identity->addWidget(melixLabelSystemType);
    identity->addWidget(melixLabelSerialNumber_2);
    identity->addWidget(melixLabelSerialNumber);
    bar->addLayout(identity);

    // Single indicators: a lamp above its caption.
    _Uv266StandbyTransparentWidget = transparentWidget(_MainMenuBar, "_Uv266StandbyTransparentWidget");
    // Widgets hidden in a Qt layout take up no room, which is why variants for different systems
    // can all stand in the same bar.
    melix_bistate_led_7 = bistateLed(_Uv266StandbyTransparentWidget, "melix_bistate_led_7",
                                     "VirtualBool.UvStandby", MelixLED::YellowOn, MelixLED::YellowOff);
    label_14 = caption(_Uv266StandbyTransparentWidget, "label_14", QStringLiteral("Standby"));
    stackLedOverCaption(_Uv266StandbyTransparentWidget, melix_bistate_led_7, label_14);
    bar->addWidget(_Uv266StandbyTransparentWidget);

    _OrvalinStandbyTransparentWidget =
        transparentWidget(_MainMenuBar, "_OrvalinStandbyTransparentWidget");
    // Second standby lamp, tied to a parameter of its own. MainWindow shows it together with the
    // Orvalin emission lamp below, in place of the Uv266 pair.
    melix_bistate_led_11 = bistateLed(_OrvalinStandbyTransparentWidget, "melix_bistate_led_11",
                                      "VirtualBool.OrvalinStandby", MelixLED::YellowOn,
                                      MelixLED::YellowOff);
    label_17 = caption(_OrvalinStandbyTransparentWidget, "label_17", QStringLiteral("Standby"));
    stackLedOverCaption(_OrvalinStandbyTransparentWidget, melix_bistate_led_11, label_17);
    bar->addWidget(_OrvalinStandbyTransparentWidget);

    _OrvalinEmissionTransparentWidget =
        transparentWidget(_MainMenuBar, "_OrvalinEmissionTransparentWidget");
    // Emission lamps in this bar use white, standby lamps yellow.
    melix_bistate_led_10 = bistateLed(_OrvalinEmissionTransparentWidget, "melix_bistate_led_10",
                                      "orvalin:emission", MelixLED::WhiteOn, MelixLED::WhiteOff);
    label_16 = caption(_OrvalinEmissionTransparentWidget, "label_16", QStringLiteral("Emission"));
    stackLedOverCaption(_OrvalinEmissionTransparentWidget, melix_bistate_led_10, label_16);
    bar->addWidget(_OrvalinEmissionTransparentWidget);

    _Uv266EmissionTransparentWidget =
        transparentWidget(_MainMenuBar, "_Uv266EmissionTransparentWidget");
    melix_bistate_led_5 = bistateLed(_Uv266EmissionTransparentWidget, "melix_bistate_led_5",
                                     "uv:emission", MelixLED::WhiteOn, MelixLED::WhiteOff);
    label_12 = caption(_Uv266EmissionTransparentWidget, "label_12", QStringLiteral("Emission"));
    stackLedOverCaption(_Uv266EmissionTransparentWidget, melix_bistate_led_5, label_12);
    bar->addWidget(_Uv266EmissionTransparentWidget);

    _Laser1EmissionTransparentWidget =
        transparentWidget(_MainMenuBar, "_Laser1EmissionTransparentWidget");
    // The same parameter also drives a lamp in the two-laser group further down. A widget can have
    // one parent only, so each group needs its own lamp.
    melix_bistate_led_6 = bistateLed(_Laser1EmissionTransparentWidget, "melix_bistate_led_6",
                                     "laser1:emission", MelixLED::WhiteOn, MelixLED::WhiteOff);
    label_13 = caption(_Laser1EmissionTransparentWidget, "label_13", QStringLiteral("Emission"));
    stackLedOverCaption(_Laser1EmissionTransparentWidget, melix_bistate_led_6, label_13);
    bar->addWidget(_Laser1EmissionTransparentWidget);

    _GlobalEmissionTransparentWidget =
        transparentWidget(_MainMenuBar, "_GlobalEmissionTransparentWidget");
    // Bound to the plain "emission" parameter rather than to that of one laser.
    melix_bistate_led = bistateLed(_GlobalEmissionTransparentWidget, "melix_bistate_led",
                                   "emission", MelixLED::WhiteOn, MelixLED::WhiteOff);
    label_3 = caption(_GlobalEmissionTransparentWidget, "label_3", QStringLiteral("Emission"));
    stackLedOverCaption(_GlobalEmissionTransparentWidget, melix_bistate_led, label_3);
    bar->addWidget(_GlobalEmissionTransparentWidget);

    // Two laser heads: four one-column grids side by side, captions last.
    _DualLaserTransparentWidget = transparentWidget(_MainMenuBar, "_DualLaserTransparentWidget");
    auto *dual = new QHBoxLayout(_DualLaserTransparentWidget);
    // No margin here, because the four inner grids bring their own.
    dual->setContentsMargins(0, 0, 0, 0);

    _DualLaserEmissionTransparentWidget =
        transparentWidget(_DualLaserTransparentWidget, "_DualLaserEmissionTransparentWidget");
    {
        // Row 0 is laser 1, row 1 is laser 2 and row 2 the caption. Unlike the three grids that
        // follow, this one has an extra column for "L1" and "L2", which name the rows for all
        // four. The grids use equal margins and spacing so that their rows can line up.
        auto *grid = new QGridLayout(_DualLaserEmissionTransparentWidget);
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setSpacing(1);
        melix_bistate_led_8 = bistateLed(_DualLaserEmissionTransparentWidget, "melix_bistate_led_8",
                                         "laser1:emission", MelixLED::WhiteOn, MelixLED::WhiteOff);
        melix_bistate_led_9 = bistateLed(_DualLaserEmissionTransparentWidget, "melix_bistate_led_9",
                                         "laser2:emission", MelixLED::WhiteOn, MelixLED::WhiteOff);
        grid->addWidget(new QLabel(QStringLiteral("L1"), _DualLaserEmissionTransparentWidget), 0, 0);
        grid->addWidget(melix_bistate_led_8, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("L2"), _DualLaserEmissionTransparentWidget), 1, 0);
        grid->addWidget(melix_bistate_led_9, 1, 1);
        // Spans both columns, so the caption is centred under the row names and the lamps
        // together.
        grid->addWidget(caption(_DualLaserEmissionTransparentWidget, "label_dual_emission",
                                QStringLiteral("Emission")),
                        2, 0, 1, 2);
    }
    dual->addWidget(_DualLaserEmissionTransparentWidget);

    _DualLaserLockTransparentWidget =
        transparentWidget(_DualLaserTransparentWidget, "_DualLaserLockTransparentWidget");
    {
        // The lock column is listed by itself in emissionIndicators(). Once hidden there it has to
        // be shown explicitly, even when the whole two-laser group is shown.
        auto *grid = new QGridLayout(_DualLaserLockTransparentWidget);
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setSpacing(1);
        // Here the two lamps stand for two lasers: "Laser1Dl" in the upper row and "Laser2Dl" in
        // the lower one.
        _MasterLockLedInShgLeds_2 =
            lockLedOf(_DualLaserLockTransparentWidget, "_MasterLockLedInShgLeds_2", "Laser1Dl");
        _MasterLockLedInShgLeds_3 =
            lockLedOf(_DualLaserLockTransparentWidget, "_MasterLockLedInShgLeds_3", "Laser2Dl");
        grid->addWidget(_MasterLockLedInShgLeds_2, 0, 0, Qt::AlignHCenter);
        grid->addWidget(_MasterLockLedInShgLeds_3, 1, 0, Qt::AlignHCenter);
        grid->addWidget(caption(_DualLaserLockTransparentWidget, "label_dual_lock",
                                QStringLiteral("Lock")),
                        2, 0);
    }
    dual->addWidget(_DualLaserLockTransparentWidget);

    _DualLaserScanTransparentWidget =
        transparentWidget(_DualLaserTransparentWidget, "_DualLaserScanTransparentWidget");
    {
        auto *grid = new QGridLayout(_DualLaserScanTransparentWidget);
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setSpacing(1);
        MasterScanLed_4 = bistateLed(_DualLaserScanTransparentWidget, "MasterScanLed_4",
                                     "laser1:scan:enabled", MelixLED::GreenOn, MelixLED::GreenOff);
        // Shows the scan of laser 2, whatever the member name suggests; the SHG scan lamps are
        // bound to "laser1:nlo:shg:scan:enabled".
        ShgScanLed_4 = bistateLed(_DualLaserScanTransparentWidget, "ShgScanLed_4",
                                  "laser2:scan:enabled", MelixLED::GreenOn, MelixLED::GreenOff);
        grid->addWidget(MasterScanLed_4, 0, 0, Qt::AlignHCenter);
        grid->addWidget(ShgScanLed_4, 1, 0, Qt::AlignHCenter);
        grid->addWidget(caption(_DualLaserScanTransparentWidget, "label_dual_scan",
                                QStringLiteral("Scan")),
                        2, 0);
    }
    dual->addWidget(_DualLaserScanTransparentWidget);

    _DualLaserMoxstatTransparentWidget =
        transparentWidget(_DualLaserTransparentWidget, "_DualLaserMoxstatTransparentWidget");
    {
        auto *grid = new QGridLayout(_DualLaserMoxstatTransparentWidget);
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setSpacing(1);
        // The numbering runs against the rows: led_5 is laser 1 on top, led_4 is laser 2 below it.
        melix_tristate_led_5 = lockLedOf(_DualLaserMoxstatTransparentWidget, "melix_tristate_led_5",
                                         "Laser1PowerStabilization");
        melix_tristate_led_4 = lockLedOf(_DualLaserMoxstatTransparentWidget, "melix_tristate_led_4",
                                         "Laser2PowerStabilization");
        grid->addWidget(melix_tristate_led_5, 0, 0, Qt::AlignHCenter);
        grid->addWidget(melix_tristate_led_4, 1, 0, Qt::AlignHCenter);
        grid->addWidget(caption(_DualLaserMoxstatTransparentWidget, "label_dual_moxstat",
                                QStringLiteral("Moxstat")),
                        2, 0);
    }
    dual->addWidget(_DualLaserMoxstatTransparentWidget);
    bar->addWidget(_DualLaserTransparentWidget);

    // Harmonic stages: rows are stages, columns Lock and Scan.
    _FhgShgMasterLockAndScan = transparentWidget(_MainMenuBar, "_FhgShgMasterLockAndScan");
    {
        QWidget *p = _FhgShgMasterLockAndScan;
        auto *grid = new QGridLayout(p);
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setSpacing(1);
        // Row by row the stems are "Laser1Dl", "Laser1Shg" and "Laser1Fhg", each paired with the
        // scan parameter of the same stage.
        _MasterLockLedInFhgLeds = lockLedOf(p, "_MasterLockLedInFhgLeds", "Laser1Dl");
        MasterScanLed_2 = bistateLed(p, "MasterScanLed_2", "laser1:scan:enabled", MelixLED::GreenOn,
                                     MelixLED::GreenOff);
        ShgLockTristateLed_2 = lockLedOf(p, "ShgLockTristateLed_2", "Laser1Shg");
        ShgScanLed_2 = bistateLed(p, "ShgScanLed_2", "laser1:nlo:shg:scan:enabled",
                                  MelixLED::GreenOn, MelixLED::GreenOff);
        FhgLockTristateLed = lockLedOf(p, "FhgLockTristateLed", "Laser1Fhg");
        FhgScanLed = bistateLed(p, "FhgScanLed", "laser1:nlo:fhg:scan:enabled", MelixLED::GreenOn,
                                MelixLED::GreenOff);
        // The base class pointer lets one loop resize both kinds of lamp.
        const QList<MelixLED *> leds{_MasterLockLedInFhgLeds, MasterScanLed_2, ShgLockTristateLed_2,
                                     ShgScanLed_2, FhgLockTristateLed, FhgScanLed};
        // Three rows of lamps in one bar: smaller than the style sheet's size.
        for (MelixLED *led : leds) {
            led->setUseLedSizeFromStyleSheet(false);
            // Three lamps of 13 take 39 pixels; with grid margins of 2 + 2 and three gaps of 1
            // that makes 46 of the 56 left inside the bar's margins. About 10 remain for the
            // caption row, as long as the row names are no taller than the lamps.
            led->setCustomLedSize(13);
        }
        // Column 0 names the stage, column 1 holds the lock lamp and column 2 the scan lamp. The
        // captions in row 3 start at column 1 to stay under their lamps.
        grid->addWidget(new QLabel(QStringLiteral("M"), p), 0, 0);
        grid->addWidget(_MasterLockLedInFhgLeds, 0, 1, Qt::AlignHCenter);
        grid->addWidget(MasterScanLed_2, 0, 2, Qt::AlignHCenter);
        grid->addWidget(new QLabel(QStringLiteral("2"), p), 1, 0);
        grid->addWidget(ShgLockTristateLed_2, 1, 1, Qt::AlignHCenter);
        grid->addWidget(ShgScanLed_2, 1, 2, Qt::AlignHCenter);
        grid->addWidget(new QLabel(QStringLiteral("4"), p), 2, 0);
        grid->addWidget(FhgLockTristateLed, 2, 1, Qt::AlignHCenter);
        grid->addWidget(FhgScanLed, 2, 2, Qt::AlignHCenter);
        grid->addWidget(caption(p, "label_fhg_lock", QStringLiteral("Lock")), 3, 1);
        grid->addWidget(caption(p, "label_fhg_scan", QStringLiteral("Scan")), 3, 2);
    }
    bar->addWidget(_FhgShgMasterLockAndScan);

    _ShgMasterLockAndScan = transparentWidget(_MainMenuBar, "_ShgMasterLockAndScan");
    {
        QWidget *p = _ShgMasterLockAndScan;
        auto *grid = new QGridLayout(p);
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setSpacing(1);
        // Variant without the FHG row, with lamps of its own. They keep the style sheet's size
        // because there is one row less to fit in.
        _MasterLockLedInShgLeds = lockLedOf(p, "_MasterLockLedInShgLeds", "Laser1Dl");
        MasterScanLed = bistateLed(p, "MasterScanLed", "laser1:scan:enabled", MelixLED::GreenOn,
                                   MelixLED::GreenOff);
        ShgLockTristateLed = lockLedOf(p, "ShgLockTristateLed", "Laser1Shg");
        ShgScanLed = bistateLed(p, "ShgScanLed", "laser1:nlo:shg:scan:enabled", MelixLED::GreenOn,
                                MelixLED::GreenOff);
        grid->addWidget(new QLabel(QStringLiteral("M"), p), 0, 0);
        grid->addWidget(_MasterLockLedInShgLeds, 0, 1, Qt::AlignHCenter);
        grid->addWidget(MasterScanLed, 0, 2, Qt::AlignHCenter);
        grid->addWidget(new QLabel(QStringLiteral("2"), p), 1, 0);
        grid->addWidget(ShgLockTristateLed, 1, 1, Qt::AlignHCenter);
        grid->addWidget(ShgScanLed, 1, 2, Qt::AlignHCenter);
        // The captions are in row 2 here, one higher than in the three-stage grid.
        grid->addWidget(caption(p, "label_shg_lock", QStringLiteral("Lock")), 2, 1);
        grid->addWidget(caption(p, "label_shg_scan", QStringLiteral("Scan")), 2, 2);
    }
    bar->addWidget(_ShgMasterLockAndScan);

    _MasterLockAndScan = transparentWidget(_MainMenuBar, "_MasterLockAndScan");
    {
        auto *row = new QHBoxLayout(_MasterLockAndScan);
        row->setContentsMargins(0, 0, 0, 0);
        // Lock and scan sit in separate containers, so the lock part can be hidden with its
        // caption while the scan part stays.
        _MasterLockWidgetInMasterLeds =
            transparentWidget(_MasterLockAndScan, "_MasterLockWidgetInMasterLeds");
        // The two names are the ones that lockLedOf() would build from "Laser1Dl".
        melixTristateLedLock = lockLed(_MasterLockWidgetInMasterLeds, "melixTristateLedLock",
                                       QStringLiteral("VirtualBool.Laser1DlLockEnabledAndNotLocked"),
                                       QStringLiteral("VirtualBool.Laser1DlLockEnabledAndLocked"));
        labelLockLed = caption(_MasterLockWidgetInMasterLeds, "labelLockLed", QStringLiteral("Lock"));
        stackLedOverCaption(_MasterLockWidgetInMasterLeds, melixTristateLedLock, labelLockLed);
        row->addWidget(_MasterLockWidgetInMasterLeds);
        _MasterScanWidget = transparentWidget(_MasterLockAndScan, "_MasterScanWidget");
        melix_bistate_led_2 = bistateLed(_MasterScanWidget, "melix_bistate_led_2",
                                         "laser1:scan:enabled", MelixLED::GreenOn, MelixLED::GreenOff);
        label_2 = caption(_MasterScanWidget, "label_2", QStringLiteral("Scan"));
        stackLedOverCaption(_MasterScanWidget, melix_bistate_led_2, label_2);
        row->addWidget(_MasterScanWidget);
    }
    bar->addWidget(_MasterLockAndScan);

    _Laser1MoxstatTransparentWidget =
        transparentWidget(_MainMenuBar, "_Laser1MoxstatTransparentWidget");
    // Laser 1's lamp for systems shown without the two-laser group; it follows the same parameters
    // as melix_tristate_led_5.
    melix_tristate_led = lockLedOf(_Laser1MoxstatTransparentWidget, "melix_tristate_led",
                                   "Laser1PowerStabilization");
    label_15 = caption(_Laser1MoxstatTransparentWidget, "label_15", QStringLiteral("Moxstat"));
    stackLedOverCaption(_Laser1MoxstatTransparentWidget, melix_tristate_led, label_15);
    bar->addWidget(_Laser1MoxstatTransparentWidget);

    // Takes up the spare width, which pushes the message lamp, the separator and the second emblem
    // to the right edge.
    bar->addStretch(1);

    // System messages: the lamp above "Error(" new "/" all ")".
    auto *messages = new QVBoxLayout();
    messages->setSpacing(1);
    melixBistateLedError = bistateLed(_MainMenuBar, "melixBistateLedError", "VirtualError",
                                      MelixLED::RedOn, MelixLED::RedOff);
    messages->addWidget(melixBistateLedError, 0, Qt::AlignHCenter);
    auto *counters = new QHBoxLayout();
    // With no gap the two labels read as one text. For 2 new messages out of 5 they show "Error(2"
    // and "/5)", together "Error(2/5)".
    counters->setSpacing(0);
    melixLabelNewErrors = boundLabel(_MainMenuBar, "melixLabelNewErrors",
                                     "system-messages:count-new", QStringLiteral("Error("));
    // The opening text belongs to the first label, while the slash and the closing bracket belong
    // to the second, so each value can change without the other label being touched.
    melixLabelNewErrors->setTextBeforeValue(QStringLiteral("Error("));
    melixLabelAllErrors = boundLabel(_MainMenuBar, "melixLabelAllErrors", "system-messages:count",
                                     QStringLiteral("/)"));
    melixLabelAllErrors->setTextBeforeValue(QStringLiteral("/"));
    melixLabelAllErrors->setTextAfterValue(QStringLiteral(")"));
    // Until the counters arrive.
    melixLabelNewErrors->setText(QStringLiteral("Error("));
    // With no values yet the pair reads "Error(/)".
    melixLabelAllErrors->setText(QStringLiteral("/)"));
    counters->addWidget(melixLabelNewErrors);
    counters->addWidget(melixLabelAllErrors);
    messages->addLayout(counters);
    bar->addLayout(messages);

    pushButton_7 = verticalLine(_MainMenuBar, "pushButton_7");
    bar->addWidget(pushButton_7);
    label_7 = emblem(_MainMenuBar, "label_7", QStringLiteral(":/mainwindow/images/maker_emblem.png"));
    bar->addWidget(label_7);

    centralLayout->addWidget(_MainMenuBar);

    // The central row: the device-control area above a small spacer, then a
    // spacer to the right.
    auto *centralRow = new QHBoxLayout();
    auto *areaColumn = new QVBoxLayout();
    _CentralDeviceControlArea = transparentWidget(centralWidget, "_CentralDeviceControlArea");
    // The stretch of 18 works against the 1 given to the spacer below, so the area gets about 18
    // of 19 parts of the height where both can grow.
    areaColumn->addWidget(_CentralDeviceControlArea, 18);
    areaColumn->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // addItem() takes no stretch argument, so it is set afterwards; index 1 is the spacer, the
    // second item of the column.
    areaColumn->setStretch(1, 1);
    centralRow->addLayout(areaColumn);
    // Absorbs extra width, so the device-control area stays at the left.
    centralRow->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    centralLayout->addLayout(centralRow);

    // The window takes ownership of the central widget and, through it, of the whole tree.
    window->setCentralWidget(centralWidget);
}

// Lists what MainWindow hides before it selects the indicators for a system. A new group has to be
// added here, or it stays visible on every system. Valid after setupUi(), which sets the pointers.
QList<QWidget *> MainWindowForm::emissionIndicators() const
{
    // Whole groups and single parts are mixed on purpose of hiding both: for example
    // _MasterLockLedInShgLeds is a lamp inside _ShgMasterLockAndScan, and showing that group alone
    // leaves the lamp hidden. Parts that are not listed, such as _MasterScanWidget, simply follow
    // their group.
    return {_GlobalEmissionTransparentWidget,  _Laser1EmissionTransparentWidget,
            _Uv266EmissionTransparentWidget,   _Uv266StandbyTransparentWidget,
            _OrvalinEmissionTransparentWidget, _OrvalinStandbyTransparentWidget,
            _MasterLockAndScan,                _ShgMasterLockAndScan,
            _FhgShgMasterLockAndScan,          _DualLaserTransparentWidget,
            _DualLaserLockTransparentWidget,   _MasterLockLedInShgLeds,
            _MasterLockLedInFhgLeds,           _MasterLockWidgetInMasterLeds,
            _Laser1MoxstatTransparentWidget};
}
