#ifndef DEVICECONTROLBUILDER_PARAMETERTABBUILDER_H
#define DEVICECONTROLBUILDER_PARAMETERTABBUILDER_H

#include "DeviceControlBuilder/systemmodel.h"

#include <QWidget>

// The content of the controller's parameter window. Its forms arrive with the
// tab's own change; until then the window is an empty frame. Announces when
// its window is shown and closed.
class ParameterTabBuilder : public QWidget
{
    Q_OBJECT
public:
    explicit ParameterTabBuilder(const SystemModel &model, QWidget *parent = nullptr);
    ~ParameterTabBuilder() override;

signals:
    void closed();
    void shown();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

#endif // DEVICECONTROLBUILDER_PARAMETERTABBUILDER_H
