/*
 * Lets the user choose between manual and automatic controller tuning and remembers the choice in
 * the main settings. The combo box index carries the whole state: setupContent restores it,
 * isAutomaticTuning interprets it and finishPage stores it.
 */
#include "LockWizard/pagetuningselection.h"

#include <MelixMain/resourcepool.h>

#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

namespace {

const char *const kLastTuningSelectionKey = "LockWizard/LastTuningSelection";

// Null without a resource pool; both callers then skip the settings and the page works without a
// remembered choice.
QSettings *mainSettings()
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    return pool ? pool->mainSettings() : nullptr;
}

} // namespace

PageTuningSelection::PageTuningSelection(LockWizardSessionData *session, QWidget *parent)
    : LockWizardPage(QStringLiteral("PID Controller Tuning Selection"), session, parent)
    , m_tuningCombo(new QComboBox(this))
{
}

PageTuningSelection::~PageTuningSelection() = default;

void PageTuningSelection::setupContent(QVBoxLayout *layout)
{
    auto *inner = new QVBoxLayout();
    auto *text = new QLabel(QStringLiteral(
        "<html><head/><body><p align=\"left\">The parameters of the involved PID controllers can be tuned manually "
        "or an automatic procedure is performed to generate an optimized parameter set.<br></p></body></html>"));
    text->setWordWrap(true);
    inner->addWidget(text);

    // The order of the entries is fixed: the index is what gets stored, and isAutomaticTuning
    // takes index 1 for automatic.
    m_tuningCombo->addItem(QStringLiteral("Manual"));
    m_tuningCombo->addItem(QStringLiteral("Automatic"));
    // Must follow the two addItem calls, since an empty combo box has count 0 and would reject
    // every stored index.
    if (QSettings *settings = mainSettings()) {
        // A stored index the combo box does not hold leaves "Manual".
        const int stored = settings->value(QLatin1String(kLastTuningSelectionKey), 0).toInt();
        if (stored >= 0 && stored < m_tuningCombo->count())
            m_tuningCombo->setCurrentIndex(stored);
    }

    LabeledRowOptions options;
    options.labelMinimumWidth = 100;
    options.widgetMinimumWidth = 150;
    options.widgetMaximumWidth = 150;
    options.applyLabelMinimumWidth = true;
    options.applyWidgetMinimumWidth = true;
    options.applyWidgetMaximumWidth = true;
    options.addStretch = true;
    inner->addLayout(createLabeledRow(QStringLiteral("Operating Mode"), m_tuningCombo, options));
    layout->addLayout(inner);
}

// The combo box exists from construction but is filled in setupContent. Before that its index is
// -1, which counts as manual.
bool PageTuningSelection::isAutomaticTuning() const
{
    return m_tuningCombo->currentIndex() == 1;
}

// Stores the choice before the signal, so slots called by it already find the new value in the
// settings.
void PageTuningSelection::finishPage()
{
    if (QSettings *settings = mainSettings())
        settings->setValue(QLatin1String(kLastTuningSelectionKey), m_tuningCombo->currentIndex());
    emit pageFinished(true);
}
