#ifndef MELIXWIDGETS_SPINBOXSTATEMACHINETRANSITION_H
#define MELIXWIDGETS_SPINBOXSTATEMACHINETRANSITION_H

#include <QAbstractTransition>

// A transition taken on the spin-box transition event of its own type.
class SpinBoxStateMachineTransition : public QAbstractTransition
{
    Q_OBJECT
public:
    explicit SpinBoxStateMachineTransition(int transitionType, QState *sourceState = nullptr);
    ~SpinBoxStateMachineTransition() override;

    int transitionType() const { return m_transitionType; }

protected:
    bool eventTest(QEvent *event) override;
    void onTransition(QEvent *event) override;

private:
    int m_transitionType;
};

#endif // MELIXWIDGETS_SPINBOXSTATEMACHINETRANSITION_H
