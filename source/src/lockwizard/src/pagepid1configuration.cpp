/*
 * Builds the page for tuning the slow feedback path and writes the initial lock settings when the
 * page is started. Despite the class name, its boxes are bound to the gains of PID 2, which the
 * procedure configures before PID 1. Setup creates the boxes, integrates them and then attaches a
 * switcher that derives their units from the PID 2 output channel.
 */
#include "LockWizard/pagepid1configuration.h"

#include "LockWizard/initiallocksettings.h"
#include "lockpagewidgets.h"

#include <MelixWidgets/melixdoublespinbox.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PagePid1Configuration::PagePid1Configuration(LockWizardSessionData *session, QWidget *parent)
    : LockWizardPage(QStringLiteral("PID Controller Configuration (1)"), session, parent)
{
}

PagePid1Configuration::~PagePid1Configuration() = default;

void PagePid1Configuration::setupContent(QVBoxLayout *layout)
{
    auto *content = new QVBoxLayout();

    auto *text = new QLabel(
        QStringLiteral(
            "<html><head/><body><p align=\"justify\">Slow contributions of the Lock-In error signal are fed back "
            "to the laser frequency by the PC voltage for ECDL based systems and the TC Set Temperature for "
            "DFB/DBR based systems (via PID 2). For fast contributions, the CC Current is used (via PID 1). PID 2 "
            "is configured first. <br><br>Make sure that your lockpoint is still centered in the Signal Display. "
            "Otherwise drag the resonance of interest back into the center.<br><br>Double-click the selected "
            "lockpoint to enable the lock engine. Then optimize the lock via the PID 2 gain factors. Start with "
            "Gain = 1, P = D = 0, and I = 0.01 for ECDL based systems and I = 0.001 for DFB/DBR based systems. "
            "Then, increase the I gain until the error signal shows oscillations and choose 2/3 of that value. "
            "Now, repeat this procedure with the P gain and finally with the D gain. If needed, adjust the overall "
            "gain to reach oscillation.</p></body></html>"),
        this);
    text->setWordWrap(true);
    content->addWidget(text);

    // The overall gain is a plain factor: it gets no suffix here and is left out of the unit
    // switcher below.
    auto *gain = lockpagewidgets::spinBox(this, QStringLiteral("pid2GainSpinBox"),
                                          QStringLiteral(":dl:lock:pid2:gain:all"), 2);
    auto *p = lockpagewidgets::spinBox(this, QStringLiteral("pid2PSpinBox"), QStringLiteral(":dl:lock:pid2:gain:p"),
                                       4, QStringLiteral(" mA/V"));
    auto *i = lockpagewidgets::spinBox(this, QStringLiteral("pid2ISpinBox"), QStringLiteral(":dl:lock:pid2:gain:i"),
                                       4, QStringLiteral(" mA/V/ms"));
    auto *d = lockpagewidgets::spinBox(this, QStringLiteral("pid2DSpinBox"), QStringLiteral(":dl:lock:pid2:gain:d"),
                                       4, QStringLiteral(" mA/V*µs"));
    // The helper takes the boxes by position, so the order gain, P, I, D has to be kept.
    content->addLayout(lockpagewidgets::pidGainGrid(this, gain, p, i, d));

    auto *note = new QLabel(
        QStringLiteral("<html><head/><body><p align=\"justify\"><br><u>Note:</u> Setting the Signal Display into "
                       "Time or Frequency Mode may help you to optimize the lock parameters. </p></body></html>"),
        this);
    note->setWordWrap(true);
    content->addWidget(note);

    layout->addLayout(content);

    // Has to follow the creation of the four boxes, because it works on the widgets the page holds
    // at this moment.
    integrateLaserWidgets();

    lockpagewidgets::createUnitSwitcher(this, p, QStringLiteral(":dl:lock:pid2:output-channel"),
                                        {{p, QStringLiteral("/V")},
                                         {i, QStringLiteral("/V/ms")},
                                         {d, QStringLiteral("/V*µs")}});
}

// The settings are written when the page is started, not when it is built, so setting up the
// widgets alone does not trigger them. The page passes itself along and emits nothing in this
// method.
void PagePid1Configuration::startPage()
{
    writeInitialLockSettings(this);
}
