#ifndef MELIXNEXALMODEL_NEXALMODELTREEVIEW_H
#define MELIXNEXALMODEL_NEXALMODELTREEVIEW_H

#include <QModelIndex>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QWidget>

class ExtendedTreeView;
class QAction;
class QLineEdit;
class QMenu;
class QVBoxLayout;

namespace melix {
class NexalModel;
class NexalModelStyledItemDelegate;
class NexalParameter;
} // namespace melix

// The browsing widget of the device object tree: a search bar that finds
// objects by name (forward and backward, wrapping around), the tree, a header
// menu that chooses the columns, the header layout kept in the settings
// (group "TreeView"), and optionally a context menu that hands a boolean,
// integer or real parameter to the parameter trace.
class NexalModelTreeView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool showSearchBar READ showSearchBar WRITE setShowSearchBar)

public:
    NexalModelTreeView(QWidget *parent = nullptr, QSettings *settings = nullptr,
                       bool parameterTraceMenu = false);
    ~NexalModelTreeView() override;

    // The model and delegate are not owned; they must live while set.
    void setModel(melix::NexalModel *model);
    void setItemDelegate(melix::NexalModelStyledItemDelegate *delegate);
    melix::NexalModel *model() const { return m_model; }
    melix::NexalModelStyledItemDelegate *itemDelegate() const { return m_delegate; }

    bool showSearchBar() const;
    void setShowSearchBar(bool show);

    ExtendedTreeView *treeView() const { return m_tree; }
    QLineEdit *searchLineEdit() const { return m_searchLineEdit; }
    // Null without the parameter-trace menu.
    QMenu *parameterTraceMenu() const { return m_traceMenu; }

public slots:
    void setRespectUserlevelOnCurrentModel(bool respect);
    void setSingleClickBoolToggleActivatedOnCurrentModelDelegate(bool activate);
    void setDoubleDecimalsOnCurrentModelDelegate(int decimals);
    void setMonitoringIntervalOnCurrentModel(int interval);

signals:
    void addParameterToParameterTraceSignal(melix::NexalParameter *nexalParam);
    void removeParameterFromParameterTraceSignal(melix::NexalParameter *nexalParam);

protected slots:
    void _openHeaderContextMenu(const QPoint &position);
    void _showColumnName(bool show);
    void _showColumnType(bool show);
    void _showColumnData(bool show);
    void _automaticallyResizeColumns(bool automatic);
    void _onCustomContextMenuRequest(const QPoint &position);
    void _addToParamTraceActionClicked();
    void _removeFromParamTraceActionClicked();
    void _searchStringChanged(const QString &text);
    void _searchNext();
    void _searchPrevious();
    void _sectionResized(int logicalIndex, int oldSize, int newSize);
    void _sectionMoved(int logicalIndex, int oldVisualIndex, int newVisualIndex);

protected:
    QModelIndex _nextIndex(const QModelIndex &index, bool wrap = true) const;
    QModelIndex _prevIndex(const QModelIndex &index, bool wrap = true) const;
    QModelIndex _lastDeepestChild(const QModelIndex &index) const;
    QModelIndex _getStartIndex() const;
    QModelIndex _searchMatchingIndex(const QModelIndex &start, const QString &text, bool forward,
                                     bool includeStart) const;
    void _saveSettings();

private:
    void showColumn(int column, bool show);
    int visibleColumnCount() const;
    QString settingsKey() const;
    melix::NexalParameter *currentParameter() const;

    QLineEdit *m_searchLineEdit = nullptr;
    ExtendedTreeView *m_tree = nullptr;
    QWidget *m_searchBar = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    melix::NexalModel *m_model = nullptr;
    melix::NexalModelStyledItemDelegate *m_delegate = nullptr;
    QPointer<QSettings> m_settings;
    QMenu *m_traceMenu = nullptr;
    QAction *m_addToTraceAction = nullptr;
    QAction *m_removeFromTraceAction = nullptr;
};

#endif // MELIXNEXALMODEL_NEXALMODELTREEVIEW_H
