#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>

#include "TClientDataSet.h"

#include <functional>

class TDataSource;

// The absences of a data source as a tree grouped by absence code: one top-level row per code
// (captioned with its description), the absences below it in the order of the dataset. The
// columns are fixed (see TColumn); codes and periods are shown by their descriptions, every cell
// of an absence takes the colour its status gives. Edits go through the data source after the
// validator has accepted (and possibly normalised) the value.
class TAbsenceGroupModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum TColumn { colAbsence, colStart, colEnd, colDuration, colPeriod, colMinutes, colHours, colTaken, colCount };

    // field: the column's field name, sourceRow: the dataset row; value may be normalised by the
    // validator. False rejects it.
    using TValidator = std::function<bool(const QString& field, int sourceRow, QVariant& value)>;
    // The font colour of an absence row from its status letter and start date (invalid: unchanged).
    using TStatusColour = std::function<QVariant(const QString& taken, double startDate)>;

    explicit TAbsenceGroupModel(TDataSource* source, QObject* parent = nullptr);

    void setCodeList(TClientDataSet* codes) { m_codes = codes; }
    void setPeriodList(TClientDataSet* periods) { m_periods = periods; }
    void setValidator(TValidator validator) { m_validator = std::move(validator); }
    void setStatusColour(TStatusColour colour) { m_colour = std::move(colour); }

    static QString FieldOf(int column);
    static QString CaptionOf(int column);
    // The dataset row (0-based) of an absence index, -1 for a group row or an invalid index.
    int SourceRow(const QModelIndex& index) const;
    QModelIndex IndexOfSourceRow(int row, int column) const;
    bool IsGroup(const QModelIndex& index) const;
    // The sum of the minutes of every absence shown.
    qint64 MinutesTotal() const;
    // Regroups at once (the code list changed, for example).
    void Regroup();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A value was stored in the dataset through this model.
    void valueEdited(const QString& field, int sourceRow);

private:
    struct TGroup {
        QVariant code;
        QString caption;
        QList<int> rows;
    };

    TClientDataSet* DataSet() const;
    QVariant Value(int sourceRow, const QString& field) const;
    QString Describe(TClientDataSet* list, const char* key, const char* result, const QVariant& code) const;
    QVariant DisplayValue(int sourceRow, int column) const;
    QVariant RowColour(int sourceRow) const;
    QList<TGroup> BuildGroups() const;
    void Rebuild();
    void SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    TDataSource* m_source;
    QPointer<TClientDataSet> m_codes;
    QPointer<TClientDataSet> m_periods;
    TValidator m_validator;
    TStatusColour m_colour;
    QList<TGroup> m_groups;
    // Per dataset row: its group and its place in the group.
    QList<std::pair<int, int>> m_place;
};
