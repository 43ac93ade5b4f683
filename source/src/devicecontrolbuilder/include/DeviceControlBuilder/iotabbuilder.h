#ifndef DEVICECONTROLBUILDER_IOTABBUILDER_H
#define DEVICECONTROLBUILDER_IOTABBUILDER_H

#include "DeviceControlBuilder/systemmodel.h"

#include <QWidget>

// The content of the controller's I/O window. Its forms arrive with the
// tab's own change; until then the window is an empty frame. Announces when
// its window is shown and closed.
class IoTabBuilder : public QWidget
{
    Q_OBJECT
public:
    explicit IoTabBuilder(const SystemModel &model, QWidget *parent = nullptr);
    ~IoTabBuilder() override;

signals:
    void closed();
    void shown();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

#endif // DEVICECONTROLBUILDER_IOTABBUILDER_H
