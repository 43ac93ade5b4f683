#ifndef MELIXNEXALMODEL_NEXALMODELSTYLEDITEMDELEGATE_H
#define MELIXNEXALMODEL_NEXALMODELSTYLEDITEMDELEGATE_H

#include <QSize>
#include <QStyledItemDelegate>

namespace melix {

// Paints the Data cells of a NexalModel and edits them with the widgets of
// the parameter widget toolkit: a check box for booleans, spin boxes for
// integers and reals, a value box for strings and an "Execute" button for
// commands. The editors are bound straight to their parameter or command, so
// the model's setData is not used by them. An unselected command row lies on
// a black band, the only background on which its text colour reads.
class NexalModelStyledItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit NexalModelStyledItemDelegate(QObject *parent = nullptr);
    ~NexalModelStyledItemDelegate() override;

    int doubleDecimals() const { return m_doubleDecimals; }
    // Stores the decimals and recomputes the size of the real-valued cells.
    void setDoubleDecimals(int decimals);
    bool singleClickBoolToggle() const { return m_singleClickBoolToggle; }
    // When set, a click on a boolean cell writes the inverted value at once.
    void setSingleClickBoolToggle(bool activate);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;

private:
    // The row object's kind for a Data cell; -1 for any other cell.
    static int dataCellKind(const QModelIndex &index);
    QSize computeRealSpinBoxSize() const;

    // Set by every editor event; read, and cleared, by the next createEditor.
    mutable bool m_openedByMousePress = false;
    int m_doubleDecimals = 6;
    bool m_singleClickBoolToggle = false;
    QSize m_checkBoxSize;
    QSize m_spinBoxSize;
    QSize m_doubleSpinBoxSize;
    QSize m_buttonSize;
};

} // namespace melix

#endif // MELIXNEXALMODEL_NEXALMODELSTYLEDITEMDELEGATE_H
