#ifndef MELIXPLOT_MELIXXAXISCOMBOBOX_H
#define MELIXPLOT_MELIXXAXISCOMBOBOX_H

#include <QComboBox>

// Chooses a x axis: "Bottom" (2) and "Top" (3), the Qwt axis id as item data.
class MelixXAxisComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit MelixXAxisComboBox(QWidget *parent = nullptr);

public slots:
    // 2 and 3 select their items; any other id changes nothing.
    void setAxis(int axis);

signals:
    void currentAxisChanged(int axis);

private slots:
    void _indexChanged(int index);
};

#endif // MELIXPLOT_MELIXXAXISCOMBOBOX_H
