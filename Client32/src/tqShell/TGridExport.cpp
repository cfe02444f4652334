/*
 * Writes the rows and columns of an item model to a file in one of five formats. The constructor
 * takes every model column, ForView narrows the list to a view's visible columns in screen order,
 * and Save hands off to one writer per format. Every writer walks the same Rows list, gathered
 * depth first from the root, and the same Headers list, so the columns line up across formats.
 * Text, HTML and XML write the displayed text. The spreadsheet and dataset writers use the
 * edit-role value, so numbers, dates and booleans keep their type. Every format except the
 * spreadsheet is written through WriteFile.
 */
#include "TGridExport.h"

#include "ELvxError.h"
#include "TFieldValue.h"
#include "TPacket.h"

#include <QAbstractItemView>
#include <QFile>
#include <QHeaderView>
#include <QSaveFile>
#include <QTableView>
#include <QTreeView>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// QSaveFile writes to a temporary file and replaces the target only on commit, so an existing file
// survives a failed save; a short write also counts as a failure.
void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ELvxError(u"Cannot save the file \"%1\": %2"_s.arg(fileName, file.errorString()));
}

// Only these metatypes count as integers; any other type, Char included, is not a number here and
// ends up as text in ColumnType and WriteCell.
bool IsInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool IsNumber(const QVariant& value)
{
    return IsInteger(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// The field type that holds every value of a column: one kind throughout, text otherwise.
TFieldType ColumnType(const QList<QVariant>& values)
{
    // A column takes the single kind shared by all its non-null values; mixed kinds give ftString.
    TFieldType type = ftUnknown;
    for (const QVariant& value : values) {
        if (value.isNull())
            continue;
        TFieldType own = ftString;
        if (IsInteger(value))
            own = ftInteger;
        else if (IsNumber(value))
            own = ftFloat;
        else if (value.typeId() == QMetaType::Bool)
            own = ftBoolean;
        else if (value.typeId() == QMetaType::QDate)
            own = ftDate;
        else if (value.typeId() == QMetaType::QDateTime)
            own = ftDateTime;
        else if (value.typeId() == QMetaType::QTime)
            own = ftTime;
        // Integers and floats together widen to ftFloat. For example, {1, 2.5, null} goes unknown
        // → integer → float, with the null skipped, so the result is ftFloat.
        if ((type == ftInteger && own == ftFloat) || (type == ftFloat && own == ftInteger))
            own = ftFloat;
        // Once the type becomes ftString it stays there: {1, "a", 2} gives integer, then string,
        // then string again, because integer differs from string.
        type = type == ftUnknown || type == own ? own : ftString;
    }
    // An empty column, or one with only nulls, is exported as text.
    return type == ftUnknown ? ftString : type;
}

// Closes a workbook whatever happens, so a failure leaves no half-open file behind.
struct TWorkbook
{
    // Null when workbook_new failed, or after SaveSpreadsheet has taken the pointer for its own
    // checked close.
    lxw_workbook* book;
    ~TWorkbook()
    {
        if (book)
            workbook_close(book);
    }
};

void WriteCell(lxw_worksheet* sheet, int row, int column, const QVariant& value, lxw_format* dateFormat)
{
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(column);
    // A null value leaves the cell blank rather than writing an empty string or a zero.
    if (value.isNull())
        return;
    if (value.typeId() == QMetaType::Bool) {
        worksheet_write_boolean(sheet, r, c, value.toBool(), nullptr);
    } else if (IsNumber(value)) {
        worksheet_write_number(sheet, r, c, value.toDouble(), nullptr);
    } else if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        const QDateTime at = value.toDateTime();
        // lxw_datetime takes seconds as a double, so 12 s and 250 ms become 12.25.
        lxw_datetime stamp{at.date().year(), at.date().month(), at.date().day(), at.time().hour(), at.time().minute(),
                           at.time().second() + at.time().msec() / 1000.0};
        worksheet_write_datetime(sheet, r, c, &stamp, dateFormat);
    } else {
        worksheet_write_string(sheet, r, c, value.toString().toUtf8().constData(), nullptr);
    }
}

} // namespace

TGridExport::TGridExport(const QAbstractItemModel* model)
    : m_model(model)
{
    // All model columns in model order, until SetColumns narrows them; a null model gives no
    // columns.
    for (int column = 0; model && column < model->columnCount(); ++column)
        m_columns << column;
}

TGridExport TGridExport::ForView(const QAbstractItemView* view)
{
    TGridExport exporter(view->model());
    const QHeaderView* header = nullptr;
    if (const auto* table = qobject_cast<const QTableView*>(view))
        header = table->horizontalHeader();
    else if (const auto* tree = qobject_cast<const QTreeView*>(view))
        header = tree->header();
    // Other view types keep every model column, and a view without a model exports nothing.
    if (!header || !view->model())
        return exporter;
    QList<int> columns;
    // Visual positions are walked in order and mapped to logical columns, so moved columns export
    // where the user sees them. For example, dragging column 2 to the front gives {2, 0, 1}.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    exporter.SetColumns(columns);
    return exporter;
}

// Each format has its own writer; every writer reports a failure by throwing ELvxError.
void TGridExport::Save(TGridExportFormat format, const QString& fileName) const
{
    switch (format) {
    case TGridExportFormat::Html:
        return SaveHtml(fileName);
    case TGridExportFormat::Spreadsheet:
        return SaveSpreadsheet(fileName);
    case TGridExportFormat::Text:
        return SaveText(fileName);
    case TGridExportFormat::Xml:
        return SaveXml(fileName);
    case TGridExportFormat::DataSet:
        return SaveDataSet(fileName);
    }
}

// These names match the extensions in FileFilter, for use in a save dialog.
QString TGridExport::ProposedFileName(TGridExportFormat format)
{
    switch (format) {
    case TGridExportFormat::Html:
        return u"results.html"_s;
    case TGridExportFormat::Spreadsheet:
        return u"results.xlsx"_s;
    case TGridExportFormat::Text:
        return u"results.txt"_s;
    case TGridExportFormat::Xml:
        return u"results.xml"_s;
    case TGridExportFormat::DataSet:
        return u"results.cds"_s;
    }
    return {};
}

QString TGridExport::FileFilter(TGridExportFormat format)
{
    switch (format) {
    case TGridExportFormat::Html:
        return u"HTML files (*.html *.htm)"_s;
    case TGridExportFormat::Spreadsheet:
        return u"Spreadsheet files (*.xlsx)"_s;
    case TGridExportFormat::Text:
        return u"Text files (*.txt)"_s;
    case TGridExportFormat::Xml:
        return u"XML files (*.xml)"_s;
    case TGridExportFormat::DataSet:
        return u"Dataset files (*.cds)"_s;
    }
    return {};
}

QStringList TGridExport::Headers() const
{
    QStringList headers;
    for (int column : m_columns) {
        const QString text = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // An empty header becomes a placeholder numbered from the logical column plus one. Logical
        // column 3 gives "Column4" wherever it is shown.
        headers << (text.isEmpty() ? u"Column%1"_s.arg(column + 1) : text);
    }
    return headers;
}

QList<QModelIndex> TGridExport::Rows() const
{
    QList<QModelIndex> rows;
    if (m_model)
        CollectRows(QModelIndex(), rows);
    return rows;
}

// Pre-order: each row comes before its children. The indexes sit at column 0 so that
// siblingAtColumn can reach any cell. The recursion is as deep as the tree.
void TGridExport::CollectRows(const QModelIndex& parent, QList<QModelIndex>& rows) const
{
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        rows << index;
        if (m_model->hasChildren(index))
            CollectRows(index, rows);
    }
}

QString TGridExport::Text(const QModelIndex& row, int column) const
{
    return row.siblingAtColumn(column).data(Qt::DisplayRole).toString();
}

QVariant TGridExport::Value(const QModelIndex& row, int column) const
{
    const QModelIndex cell = row.siblingAtColumn(column);
    // The edit role gives the typed value (a number or a date) rather than formatted text; models
    // that answer only the display role fall back to it.
    const QVariant value = cell.data(Qt::EditRole);
    return value.isValid() ? value : cell.data(Qt::DisplayRole);
}

void TGridExport::SaveHtml(const QString& fileName) const
{
    QString html = u"<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>results</title></head>\n<body>\n"
                   "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<thead><tr>"_s;
    // Headers and cells are HTML-escaped, so text such as "<b>" appears literally instead of
    // becoming markup.
    for (const QString& header : Headers())
        html += u"<th>"_s + header.toHtmlEscaped() + u"</th>"_s;
    html += u"</tr></thead>\n<tbody>\n"_s;
    for (const QModelIndex& row : Rows()) {
        html += u"<tr>"_s;
        for (int column : m_columns)
            html += u"<td>"_s + Text(row, column).toHtmlEscaped() + u"</td>"_s;
        html += u"</tr>\n"_s;
    }
    html += u"</tbody>\n</table>\n</body>\n</html>\n"_s;
    WriteFile(fileName, html.toUtf8());
}

void TGridExport::SaveSpreadsheet(const QString& fileName) const
{
    // Any existing file at this path is deleted first, so a failed save does not leave the old
    // contents looking like fresh output.
    QFile::remove(fileName);
    // The guard closes the workbook if anything below throws.
    TWorkbook workbook{workbook_new(QFile::encodeName(fileName).constData())};
    lxw_worksheet* sheet = workbook.book ? workbook_add_worksheet(workbook.book, nullptr) : nullptr;
    if (!sheet)
        throw ELvxError(u"Cannot save the file \"%1\"."_s.arg(fileName));
    // Formats belong to the workbook and are freed with it. Every date and date-time cell shows as
    // day/month/year, so times are stored but not displayed.
    lxw_format* bold = workbook_add_format(workbook.book);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(workbook.book);
    format_set_num_format(date, "dd/mm/yyyy");
    const QStringList headers = Headers();
    // The headers fill row 0, so data row n is written to sheet row n + 1.
    for (int column = 0; column < headers.size(); ++column)
        worksheet_write_string(sheet, 0, lxw_col_t(column), headers.at(column).toUtf8().constData(), bold);
    const QList<QModelIndex> rows = Rows();
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < m_columns.size(); ++column)
            WriteCell(sheet, row + 1, column, Value(rows.at(row), m_columns.at(column)), date);
    }
    // The pointer is taken out of the guard so its destructor does not close the workbook a second
    // time. The file is written at close, so this result decides whether the save succeeded.
    lxw_workbook* book = std::exchange(workbook.book, nullptr);
    if (workbook_close(book) != LXW_NO_ERROR)
        throw ELvxError(u"Cannot save the file \"%1\"."_s.arg(fileName));
}

void TGridExport::SaveText(const QString& fileName) const
{
    // Tabs and newlines would break the columns and lines, so "a\tb\nc" becomes "a b c"; carriage
    // returns are dropped.
    const auto clean = [](QString text) { return text.replace(u'\t', u' ').replace(u'\n', u' ').remove(u'\r'); };
    QStringList lines;
    QStringList headers = Headers();
    std::transform(headers.begin(), headers.end(), headers.begin(), clean);
    lines << headers.join(u'\t');
    for (const QModelIndex& row : Rows()) {
        QStringList cells;
        for (int column : m_columns)
            cells << clean(Text(row, column));
        lines << cells.join(u'\t');
    }
    // Every line, the last one included, ends with a newline.
    WriteFile(fileName, (lines.join(u'\n') + u'\n').toUtf8());
}

void TGridExport::SaveXml(const QString& fileName) const
{
    QByteArray bytes;
    // Writing into a QByteArray makes the stream writer produce UTF-8.
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(u"grid"_s);
    xml.writeStartElement(u"columns"_s);
    for (const QString& header : Headers()) {
        xml.writeStartElement(u"column"_s);
        xml.writeAttribute(u"name"_s, header);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    // Each cell names its column by header text; a duplicate header therefore repeats the same
    // name.
    const QStringList headers = Headers();
    for (const QModelIndex& row : Rows()) {
        xml.writeStartElement(u"row"_s);
        for (int column = 0; column < m_columns.size(); ++column) {
            xml.writeStartElement(u"cell"_s);
            xml.writeAttribute(u"column"_s, headers.at(column));
            // writeCharacters escapes markup characters in the cell text.
            xml.writeCharacters(Text(row, m_columns.at(column)));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    WriteFile(fileName, bytes);
}

TDataPacket TGridExport::ToDataPacket() const
{
    TDataPacket packet;
    const QList<QModelIndex> rows = Rows();
    const QStringList headers = Headers();
    // Values are gathered column by column, so each column's type is known before any value is
    // converted.
    QList<QList<QVariant>> columns;
    for (int column : m_columns) {
        QList<QVariant> values;
        for (const QModelIndex& row : rows)
            values << Value(row, column);
        columns << values;
    }
    for (int column = 0; column < columns.size(); ++column) {
        const TFieldType type = ColumnType(columns.at(column));
        int size = 0;
        for (QVariant& value : columns[column]) {
            bool ok = false;
            // Every value is converted to the column's type. For text columns the longest
            // converted value sets the field size, so "ab" and "abcd" give 4.
            value = TFieldValue::normalize(value, type, &ok);
            if (type == ftString)
                size = std::max(size, int(value.toString().size()));
        }
        // Size is kept at least 1 for text, so an all-empty column gets size 1; other types carry
        // size 0.
        packet.fields << TFieldDesc{headers.at(column), type, type == ftString ? std::max(size, 1) : 0, 0};
    }
    // The columns are turned back into rows in packet order; each column list holds one value per
    // row.
    for (int row = 0; row < rows.size(); ++row) {
        QVariantList values;
        for (const QList<QVariant>& column : std::as_const(columns))
            values << column.at(row);
        packet.rows << values;
    }
    return packet;
}

void TGridExport::SaveDataSet(const QString& fileName) const
{
    // The packet is serialised through its CBOR form and written with the same atomic save as the
    // text formats.
    WriteFile(fileName, ToDataPacket().toCbor().toCbor());
}
