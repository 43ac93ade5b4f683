#ifndef WINDOWCOMPONENTS_RIBBON_H
#define WINDOWCOMPONENTS_RIBBON_H

#include <QPointer>
#include <QWidget>

#include <QLabel>

// The grey side strip of a cockpit with a caret that points the way the
// cockpit's content folds.
class Ribbon : public QWidget
{
    Q_OBJECT
public:
    // The caret's directions.
    enum Direction { Left = 0, Up = 1, Right = 2, Down = 3 };

    explicit Ribbon(QWidget *parent = nullptr);
    ~Ribbon() override;

    // 0 left, 1 up, 2 right, 3 down; any other value shows no caret.
    void setDirection(int direction);
    int direction() const { return m_direction; }
    QLabel *caretLabel() const { return m_caretLabel; }

private:
    QPointer<QLabel> m_caretLabel;
    int m_direction = Left;
};

#endif // WINDOWCOMPONENTS_RIBBON_H
