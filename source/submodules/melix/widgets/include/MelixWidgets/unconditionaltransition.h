#ifndef MELIXWIDGETS_UNCONDITIONALTRANSITION_H
#define MELIXWIDGETS_UNCONDITIONALTRANSITION_H

#include <QAbstractTransition>

// A transition taken whenever the machine evaluates the transitions of its
// source state, without waiting for an event.
class UnconditionalTransition : public QAbstractTransition
{
    Q_OBJECT
public:
    explicit UnconditionalTransition(QState *sourceState = nullptr);
    ~UnconditionalTransition() override;

protected:
    bool eventTest(QEvent *event) override;
    void onTransition(QEvent *event) override;
};

#endif // MELIXWIDGETS_UNCONDITIONALTRANSITION_H
