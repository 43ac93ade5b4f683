#ifndef WINDOWCOMPONENTS_MOUSECLICKEVENTFILTER_H
#define WINDOWCOMPONENTS_MOUSECLICKEVENTFILTER_H

#include <QObject>

// Installed on a widget (QObject::installEventFilter), it announces every
// left-button press on it as clicked. The press still reaches the widget.
class MouseClickEventFilter : public QObject
{
    Q_OBJECT
public:
    explicit MouseClickEventFilter(QObject *parent = nullptr);
    ~MouseClickEventFilter() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void clicked();
};

#endif // WINDOWCOMPONENTS_MOUSECLICKEVENTFILTER_H
