#pragma once

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QVariant>

class QAbstractItemModel;
class QAbstractItemView;
struct TDataPacket;

enum class TGridExportFormat { Html, Spreadsheet, Text, Xml, DataSet };

// Saves what a grid shows (any item model, optionally seen through its view's column order and
// hidden columns) as HTML, a spreadsheet (.xlsx), tab-separated text, XML or a dataset file
// (a data packet that a client dataset can load). Rows of a tree are written depth first.
class TGridExport
{
public:
    explicit TGridExport(const QAbstractItemModel* model);
    // The view's model with the columns in the order the view shows them, hidden ones left out.
    static TGridExport ForView(const QAbstractItemView* view);

    void SetColumns(const QList<int>& columns) { m_columns = columns; }
    const QList<int>& Columns() const { return m_columns; }

    // Throws ELvxError when the file cannot be written.
    void Save(TGridExportFormat format, const QString& fileName) const;
    // The rows as a data packet with field types taken from the values.
    TDataPacket ToDataPacket() const;

    static QString ProposedFileName(TGridExportFormat format);
    static QString FileFilter(TGridExportFormat format);

private:
    QStringList Headers() const;
    QList<QModelIndex> Rows() const;
    void CollectRows(const QModelIndex& parent, QList<QModelIndex>& rows) const;
    QString Text(const QModelIndex& row, int column) const;
    QVariant Value(const QModelIndex& row, int column) const;

    void SaveHtml(const QString& fileName) const;
    void SaveSpreadsheet(const QString& fileName) const;
    void SaveText(const QString& fileName) const;
    void SaveXml(const QString& fileName) const;
    void SaveDataSet(const QString& fileName) const;

    const QAbstractItemModel* m_model;
    QList<int> m_columns;
};
