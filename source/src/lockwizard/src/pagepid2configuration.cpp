#include "LockWizard/pagepid2configuration.h"

#include "lockpagewidgets.h"

#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using lockpagewidgets::wrappedLabel;

PagePid2Configuration::PagePid2Configuration(LockWizardSessionData *session, QWidget *parent)
    : LockWizardPage(QStringLiteral("PID Controller Configuration (2)"), session, parent)
{
}

PagePid2Configuration::~PagePid2Configuration() = default;

void PagePid2Configuration::setupContent(QVBoxLayout *layout)
{
    // Texts and controls alternate in the order of the tuning procedure: raise P, choose the sign,
    // then tune all gains. Moving a widget therefore changes the instructions the user follows.
    layout->addWidget(wrappedLabel(
        QStringLiteral("<html><head/><body><p align=\"justify\">Now, the PID 1 controller for the fast feedback "
                       "path needs to be configured. <br><br>First, increase the P gain until a slight oscillation "
                       "appears in the Signal Display. </p></body></html>"),
        this));

    // The lone P box shows no unit; the grid's P box below is the one that
    // follows the output channel.
    auto *loneP = lockpagewidgets::spinBox(this, QStringLiteral("pid1LonePSpinBox"),
                                           QStringLiteral(":dl:lock:pid1:gain:p"), 4);
    // Equal minimum and maximum fix the box at a width of 150. Each limit has its own apply flag,
    // so the four assignments belong together.
    LabeledRowOptions rowOptions;
    rowOptions.widgetMinimumWidth = 150;
    rowOptions.widgetMaximumWidth = 150;
    rowOptions.applyWidgetMinimumWidth = true;
    rowOptions.applyWidgetMaximumWidth = true;
    rowOptions.addStretch = true;
    layout->addLayout(createLabeledRow(QStringLiteral("P"), loneP, rowOptions));

    layout->addWidget(wrappedLabel(
        QStringLiteral("<html><head/><body><p align=\"justify\">Then switch the sign. The sign with the smaller "
                       "oscillation amplitude is the proper choice. </p></body></html>"),
        this));

    // One boolean parameter holds the sign: checked stands for positive, unchecked for negative.
    layout->addWidget(lockpagewidgets::checkBox(this, QStringLiteral("pid1SignCheckBox"),
                                                QStringLiteral(":dl:lock:pid1:sign"),
                                                QStringLiteral("Sign Positive")));

    layout->addWidget(wrappedLabel(
        QStringLiteral("<html><head/><body><p align=\"justify\">Set the PID 1 gain factors. Start with initial "
                       "values Gain = 1, and I = P = D = 0. Then, increase the I gain until the error signal shows "
                       "oscillations and choose 2/3 of that value. Now, repeat this procedure with the P gain and "
                       "finally with the D gain. If needed, adjust the overall gain to reach oscillation. "
                       "</p></body></html>"),
        this));

    auto *gain = lockpagewidgets::spinBox(this, QStringLiteral("pid1GainSpinBox"),
                                          QStringLiteral(":dl:lock:pid1:gain:all"), 2);
    // Bound to the same parameter as the lone P box, but under its own object name, so that the
    // two can be told apart. A change of the parameter name has to be made in both places.
    auto *p = lockpagewidgets::spinBox(this, QStringLiteral("pid1PSpinBox"), QStringLiteral(":dl:lock:pid1:gain:p"),
                                       4);
    // Created without a suffix, like P and D; their units come from the switcher at the end.
    auto *i = lockpagewidgets::spinBox(this, QStringLiteral("pid1ISpinBox"), QStringLiteral(":dl:lock:pid1:gain:i"),
                                       4);
    auto *d = lockpagewidgets::spinBox(this, QStringLiteral("pid1DSpinBox"), QStringLiteral(":dl:lock:pid1:gain:d"),
                                       4);
    // Only the second P box goes into the grid, since the first already has its place in the row
    // above.
    layout->addLayout(lockpagewidgets::pidGainGrid(this, gain, p, i, d));

    // Runs after the lone box, the sign and the grid have been created, so that all of them are
    // covered.
    integrateLaserWidgets();

    // Built from the channel's unit and the tail: for an output in mA, D reads "mA/V*µs". The
    // overall gain is left out because it is shown as a plain factor.
    lockpagewidgets::createUnitSwitcher(this, p, QStringLiteral(":dl:lock:pid1:output-channel"),
                                        {{p, QStringLiteral("/V")},
                                         {i, QStringLiteral("/V/ms")},
                                         {d, QStringLiteral("/V*µs")}});
}
