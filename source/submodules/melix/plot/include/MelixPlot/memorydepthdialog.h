#ifndef MELIXPLOT_MEMORYDEPTHDIALOG_H
#define MELIXPLOT_MEMORYDEPTHDIALOG_H

#include <QDialog>

class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace melix {

// Lets the user choose how much history every parameter-trace curve keeps: a
// span in hours and minutes and a sampling interval in seconds. Shows the
// memory one curve needs (32 bytes per sample) and warns in red when the new
// settings hold fewer samples than the applied ones. Ok and Apply apply the
// spin box values; userAppliedValueChange is emitted only on a change.
class MemoryDepthDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kBytesPerSample = 32;

    explicit MemoryDepthDialog(QWidget *parent = nullptr);
    ~MemoryDepthDialog() override;

    // The applied number of samples per curve.
    int sampleCount() const;
    // The interval spin box, in seconds.
    double sampleInterval() const;
    int totalMinutes() const;
    void setTotalMinutes(int minutes);
    void setSampleInterval(double seconds);

    // (minutes x 60 + hours x 3600) / interval, truncated toward zero; a
    // quotient within rounding error of an integer counts as that integer.
    static int samplesFor(int hours, int minutes, double intervalSeconds);

signals:
    void userAppliedValueChange();

private slots:
    void _userApplied();
    void _updateWarningTextAndSizeInfo();
    void _resetValues();

private:
    bool apply();

    QSpinBox *m_hoursSpinBox;
    QSpinBox *m_minutesSpinBox;
    QDoubleSpinBox *m_intervalSpinBox;
    QLabel *m_memoryUsage;
    QLabel *m_warningLabel;
    QDialogButtonBox *m_buttonBox;

    int m_appliedHours = 0;
    int m_appliedMinutes = 0;
    int m_appliedSampleCount = 0;
    double m_appliedInterval = 0.0;
};

} // namespace melix

#endif // MELIXPLOT_MEMORYDEPTHDIALOG_H
