#ifndef DLMOTORSCANGROUPBOX_DLMOTORSCANGROUPBOX_H
#define DLMOTORSCANGROUPBOX_DLMOTORSCANGROUPBOX_H

#include <QGroupBox>

class LaserModel;

// The scan panel of a motorised master laser (the head's dl:motor subtree).
// This version is the empty panel: it shows no controls yet and binds
// nothing.
class DlMotorScanGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit DlMotorScanGroupBox(const LaserModel &laser, QWidget *parent = nullptr);
};

#endif // DLMOTORSCANGROUPBOX_DLMOTORSCANGROUPBOX_H
