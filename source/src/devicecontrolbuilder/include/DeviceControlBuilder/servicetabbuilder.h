#ifndef DEVICECONTROLBUILDER_SERVICETABBUILDER_H
#define DEVICECONTROLBUILDER_SERVICETABBUILDER_H


#include <QWidget>

// The content of the controller's service window. Its forms arrive with the
// tab's own change; until then the window is an empty frame. Announces when
// its window is shown and closed.
class ServiceTabBuilder : public QWidget
{
    Q_OBJECT
public:
    explicit ServiceTabBuilder(QWidget *parent = nullptr);
    ~ServiceTabBuilder() override;

signals:
    void closed();
    void shown();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

#endif // DEVICECONTROLBUILDER_SERVICETABBUILDER_H
