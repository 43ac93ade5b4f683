#ifndef MELIXPLOT_MELIXYAXISCOMBOBOX_H
#define MELIXPLOT_MELIXYAXISCOMBOBOX_H

#include <QComboBox>

// Chooses a y axis: "Left" (0) and "Right" (1), the Qwt axis id as item data.
class MelixYAxisComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit MelixYAxisComboBox(QWidget *parent = nullptr);

public slots:
    // 0 and 1 select their items; any other id changes nothing.
    void setAxis(int axis);

signals:
    void currentAxisChanged(int axis);

private slots:
    void _indexChanged(int index);
};

#endif // MELIXPLOT_MELIXYAXISCOMBOBOX_H
