/*
 * Adds the analog remote control rows to a form and binds them below the given path. A form either
 * appends them to rows it already has, through setupArcRows(), or gets them in a separate extender
 * section from setupArcSection(), which calls the former. retranslateArcRows() needs the widgets
 * made by either.
 */
#include "arcrows.h"

#include "formwidgets.h"

#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace formwidgets;

namespace Ui {

void ArcRows::setupArcRows(QWidget *parent, QFormLayout *rows, const char *path, int width)
{
    // With path ":amp:cc" the signal input is bound to ":amp:cc:external-input:signal".
    const QByteArray input = QByteArray(path) + ":external-input:";
    arcLabel = label(parent, nullptr);
    // The joined name is a temporary that lives only until the end of this statement, so its
    // pointer must not be kept.
    arcEnableButton = ledButton(parent, nullptr, (input + "enabled").constData(), 0);
    rows->addRow(arcLabel, field(arcEnableButton));
    arcSignalInputLabel = label(parent, nullptr);
    _ArcSignalInputComboBox = comboBox(parent, "_ArcSignalInputComboBox", (input + "signal").constData(), width);
    rows->addRow(arcSignalInputLabel, field(_ArcSignalInputComboBox));
    arcFactorLabel = label(parent, nullptr);
    arcFactorSpinBox = spinBox(parent, nullptr, (input + "factor").constData(), 4, true, width);
    rows->addRow(arcFactorLabel, field(arcFactorSpinBox));
}

MelixTransparentWidget *ArcRows::setupArcSection(QWidget *extender, QVBoxLayout *sections, const char *path,
                                                 int width)
{
    MelixTransparentWidget *section = container(extender, "_AnalogRemoteControlsWidget");
    auto *rows = formwidgets::formLayout(section, "arcLayout");
    rows->setContentsMargins(0, 0, 0, 0);
    setupArcRows(section, rows, path, width);
    sections->addWidget(section);
    return section;
}

void ArcRows::retranslateArcRows(const char *context, const char *factorSuffix)
{
    // The context is the calling form's name, so the same text can be translated differently for
    // each form.
    const auto tr = [context](const char *text) { return QCoreApplication::translate(context, text); };
    arcLabel->setText(tr("Analog Remote Control"));
    arcEnableButton->setText(tr("Enable"));
    arcSignalInputLabel->setText(tr("ARC Signal Input"));
    arcFactorLabel->setText(tr("ARC Factor"));
    // The suffix is translated as well: " mA/V" for AmpCc, " K/V" for ArcEnabledTc.
    arcFactorSpinBox->setSuffix(tr(factorSuffix));
}

} // namespace Ui
