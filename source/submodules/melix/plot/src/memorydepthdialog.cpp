/*
 * Dialog for choosing how much time a curve's memory covers and at which interval samples are
 * taken, from which it derives a sample count. The spin boxes hold a draft and the m_applied
 * fields the accepted values; apply() copies the first to the second. Edits refresh the memory
 * estimate and a warning that compares the draft with the applied count. Changes accepted by
 * button are announced with userAppliedValueChange(), while those made through the setters are
 * not.
 */
#include "MelixPlot/memorydepthdialog.h"

#include "MelixPlot/formatbytesize.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace melix {

namespace {
const char kWarningText[] = "<font color='red'>The current settings will reduce the memory depth."
                            "<br>Recorded samples might get lost!</font>";
} // namespace

MemoryDepthDialog::MemoryDepthDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Memory Depth"));
    resize(411, 240);

    auto *layout = new QVBoxLayout(this);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Hours"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Minutes"), this), 0, 1);
    m_hoursSpinBox = new QSpinBox(this);
    m_hoursSpinBox->setObjectName(QStringLiteral("_HoursSpinBox"));
    m_hoursSpinBox->setRange(0, 1000);
    grid->addWidget(m_hoursSpinBox, 1, 0);
    m_minutesSpinBox = new QSpinBox(this);
    m_minutesSpinBox->setObjectName(QStringLiteral("_MinutesSpinbox"));
    m_minutesSpinBox->setRange(0, 59);
    grid->addWidget(m_minutesSpinBox, 1, 1);
    layout->addLayout(grid);

    auto *intervalRow = new QHBoxLayout;
    intervalRow->addWidget(new QLabel(tr("Sampling Interval (sec)"), this));
    m_intervalSpinBox = new QDoubleSpinBox(this);
    m_intervalSpinBox->setObjectName(QStringLiteral("_SampleIntervalSpinbox"));
    m_intervalSpinBox->setDecimals(1);
    m_intervalSpinBox->setRange(0.5, 300.0);
    intervalRow->addWidget(m_intervalSpinBox);
    layout->addLayout(intervalRow);

    auto *usageRow = new QHBoxLayout;
    usageRow->addWidget(new QLabel(tr("Memory usage per curve"), this));
    m_memoryUsage = new QLabel(this);
    m_memoryUsage->setObjectName(QStringLiteral("_MemoryUsage"));
    usageRow->addWidget(m_memoryUsage);
    layout->addLayout(usageRow);

    m_warningLabel = new QLabel(this);
    m_warningLabel->setObjectName(QStringLiteral("_WarningLabel"));
    m_warningLabel->setTextFormat(Qt::RichText);
    layout->addWidget(m_warningLabel);

    m_buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Reset, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttonBox);

    // Connected once all widgets exist, because the slot uses the three spin boxes and both
    // labels.
    connect(m_hoursSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &MemoryDepthDialog::_updateWarningTextAndSizeInfo);
    connect(m_minutesSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &MemoryDepthDialog::_updateWarningTextAndSizeInfo);
    connect(m_intervalSpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &MemoryDepthDialog::_updateWarningTextAndSizeInfo);
    connect(m_buttonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] {
        // Applied before accept(), so that listeners have the new values when the dialog closes.
        _userApplied();
        accept();
    });
    connect(m_buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &MemoryDepthDialog::_userApplied);
    connect(m_buttonBox->button(QDialogButtonBox::Reset), &QPushButton::clicked, this,
            &MemoryDepthDialog::_resetValues);

    // Accepts the start values of the boxes, 0 hours, 0 minutes and the minimum of 0.5 seconds, so
    // that the count and both labels are filled in from the outset.
    apply();
}

MemoryDepthDialog::~MemoryDepthDialog() = default;

int MemoryDepthDialog::samplesFor(int hours, int minutes, double intervalSeconds)
{
    // The negated test also turns away NaN, which a plain check for <= 0 would let through.
    if (!(intervalSeconds > 0.0))
        return 0;
    const double quotient = (minutes * 60.0 + hours * 3600.0) / intervalSeconds;
    const double nearest = std::round(quotient);
    // Division can land just beside a whole number, and cutting off would then lose a sample. A
    // quotient of 599.9999999999 counts as 600, while one minute at 0.7 seconds, about 85.71,
    // gives 85.
    const double tolerance = 1e-9 * std::max(1.0, std::fabs(quotient));
    const double samples = std::fabs(quotient - nearest) <= tolerance ? nearest : std::trunc(quotient);
    // Capped before the cast, since converting a double beyond the range of int is undefined.
    return static_cast<int>(std::min(samples, static_cast<double>(INT_MAX)));
}

int MemoryDepthDialog::sampleCount() const
{
    return m_appliedSampleCount;
}

double MemoryDepthDialog::sampleInterval() const
{
    return m_intervalSpinBox->value();
}

int MemoryDepthDialog::totalMinutes() const
{
    return m_appliedHours * 60 + m_appliedMinutes;
}

void MemoryDepthDialog::setTotalMinutes(int minutes)
{
    // 135 minutes become 2 hours and 15 minutes. The box clamps hours above 1000, and apply()
    // takes what the boxes hold, not the argument.
    m_hoursSpinBox->setValue(minutes / 60);
    m_minutesSpinBox->setValue(minutes % 60);
    apply();
}

void MemoryDepthDialog::setSampleInterval(double seconds)
{
    // The box rounds to one decimal and clamps to its range, so a request for 0.2 is applied as
    // 0.5.
    m_intervalSpinBox->setValue(seconds);
    apply();
}

bool MemoryDepthDialog::apply()
{
    // Must come before the copying, after which both sides are equal. The exact comparison of the
    // interval works because the applied value came from the same box.
    const bool changed = m_hoursSpinBox->value() != m_appliedHours
        || m_minutesSpinBox->value() != m_appliedMinutes
        || m_intervalSpinBox->value() != m_appliedInterval;
    m_appliedHours = m_hoursSpinBox->value();
    m_appliedMinutes = m_minutesSpinBox->value();
    m_appliedInterval = m_intervalSpinBox->value();
    m_appliedSampleCount = samplesFor(m_appliedHours, m_appliedMinutes, m_appliedInterval);
    // Needed even if no box has changed since the last refresh: the warning depends on the applied
    // count, which is new.
    _updateWarningTextAndSizeInfo();
    return changed;
}

void MemoryDepthDialog::_userApplied()
{
    if (apply())
        emit userAppliedValueChange();
}

void MemoryDepthDialog::_updateWarningTextAndSizeInfo()
{
    const int samples = samplesFor(m_hoursSpinBox->value(), m_minutesSpinBox->value(),
                                   m_intervalSpinBox->value());
    // Widened before the multiplication, so that a large count does not overflow int.
    m_memoryUsage->setText(formatByteSize(static_cast<qint64>(samples) * kBytesPerSample));
    // A longer interval can trigger the warning as well as a shorter time: one hour has 3600
    // samples at 1 second but 1800 at 2 seconds. The line break used otherwise keeps the label
    // from being empty.
    if (samples < m_appliedSampleCount)
        m_warningLabel->setText(QString::fromLatin1(kWarningText));
    else
        m_warningLabel->setText(QStringLiteral("<br>"));
}

void MemoryDepthDialog::_resetValues()
{
    m_hoursSpinBox->setValue(m_appliedHours);
    m_minutesSpinBox->setValue(m_appliedMinutes);
    m_intervalSpinBox->setValue(m_appliedInterval);
    _updateWarningTextAndSizeInfo();
}

} // namespace melix
