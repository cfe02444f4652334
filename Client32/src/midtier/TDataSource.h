#pragma once

#include "TDataSetTypes.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

class TClientDataSet;
class TField;

// A table model over a dataset, for Qt views: one row per row of the dataset's cursor view,
// one column per visible field (header = DisplayLabel). The display role gives the field's
// display text, the edit role a value for editors (dates as QDate/QTime/QDateTime). Editing a
// cell moves the dataset to that row, puts it in edit state, sets the field and, with AutoPost,
// posts. The model follows the dataset row by row and reports the dataset's current row.
class TDataSource : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TDataSource(QObject* parent = nullptr);
    ~TDataSource() override;

    TClientDataSet* DataSet() const { return m_dataSet.data(); }
    void setDataSet(TClientDataSet* dataSet);
    bool AutoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    bool AutoPost() const { return m_autoPost; }
    void setAutoPost(bool autoPost) { m_autoPost = autoPost; }
    TDataSetState State() const;

    TField* fieldAt(int column) const { return m_columns.value(column); }
    int columnOf(const QString& fieldName) const;
    int currentRow() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void currentRowChanged(int row);
    void stateChanged(TDataSetState state);
    // An edit or a packet fetch failed (the message has also been shown and logged).
    void editFailed(const QString& message);

private:
    void connectDataSet();
    void rebuildColumns();
    void onAboutToReset();
    void onReset();
    void onLayoutChanged();
    void onRowChanged(int row);
    void onAboutToMove(int from, int to);
    void onDataSetDestroyed();
    QVariant editValue(int row, const TField* field) const;
    void reportError(const std::exception& error);

    QPointer<TClientDataSet> m_dataSet;
    QList<TField*> m_columns;
    bool m_autoEdit = true;
    bool m_autoPost = true;
    bool m_resetting = false;
};
