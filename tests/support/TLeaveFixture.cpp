/*
 * Writes and reads test rows through the application server the way a client dataset does. Each
 * public method builds a TStatementDataSet for one statement. That object requests a provider from
 * TdmTQMB when it is constructed and releases it in its destructor, so the provider is freed even
 * when Apply throws. Values pass through stored(), which turns a QDate into a day serial before it
 * is set on a field.
 */
#include "TLeaveFixture.h"

#include "ELvxError.h"
#include "TClientDataSet.h"
#include "TDaySerial.h"
#include "TField.h"
#include "TGlobalSettings.h"
#include "TdmTQMB.h"

using namespace Qt::StringLiterals;

namespace {
// Only QDate is converted, through TDaySerial::fromDate; any other value goes to the field as
// given.
QVariant stored(const QVariant& value)
{
    return value.typeId() == QMetaType::QDate ? QVariant(TDaySerial::fromDate(value.toDate())) : value;
}

// Names are field names of the open dataset, and each value passes through stored() before it is
// set.
void setValues(TClientDataSet& dataSet, const TLeaveFixture::TValues& values)
{
    for (const auto& [name, value] : values)
        dataSet.FieldByName(QLatin1StringView(name))->setValue(stored(value));
}

// A dataset on the organisation's database for one statement, released when it goes.
struct TStatementDataSet {
    // The provider is requested under the dataset's object name with the given key fields and
    // statement, the global connection name, and options built with true. The dataset binds to
    // whichever connection is active at that moment. packetRecords is 0 for Insert and -1 for the
    // other methods.
    TStatementDataSet(TdmTQMB& tqmb, const QString& statement, const QString& keyFields, int packetRecords)
        : m_tqmb(tqmb)
    {
        dataSet.setObjectName(u"cDS_Fixture"_s);
        dataSet.setRemoteServer(tqmb.ActiveConnection());
        dataSet.setProviderName(tqmb.RequestProvider(&dataSet, keyFields, u"cDS_Fixture"_s, statement,
                                                     TGlobalSettings().ConnectionName,
                                                     TdmTQMB::BuildProviderOptions(true, QString())));
        dataSet.setPacketRecords(packetRecords);
    }
    ~TStatementDataSet() { m_tqmb.ReleaseDataSet(&dataSet); }

    void Apply()
    {
        // Nothing is sent when no rows changed. A result above zero from ApplyUpdates(0) is
        // treated as refused rows and raised as an ELvxError.
        if (dataSet.ChangeCount() > 0 && dataSet.ApplyUpdates(0) > 0)
            throw ELvxError(u"The server refused a fixture row."_s);
    }

    TdmTQMB& m_tqmb;
    TClientDataSet dataSet;
};
}

TLeaveFixture::TLeaveFixture(TdmTQMB& tqmb)
    : m_tqmb(tqmb)
{
}

void TLeaveFixture::Insert(const QString& table, const QList<TValues>& rows)
{
    // Opened only to append: rows are posted locally one by one and then sent together by a single
    // Apply.
    TStatementDataSet target(m_tqmb, u"select * from "_s + table, u"#"_s, 0);
    target.dataSet.Open();
    for (const TValues& row : rows) {
        target.dataSet.Append();
        setValues(target.dataSet, row);
        target.dataSet.Post();
    }
    target.Apply();
}

void TLeaveFixture::Update(const QString& table, const QString& keyField, const QVariant& key, const TValues& values)
{
    // keyField serves both as the WHERE column and as the provider's key fields. KEY is created as
    // ftUnknown and carries the value given. Every matching row is edited; if no row matches,
    // Apply sends nothing.
    TStatementDataSet target(m_tqmb, u"select * from "_s + table + u" where "_s + keyField + u"=:KEY"_s, keyField, -1);
    target.dataSet.Params().CreateParam(ftUnknown, u"KEY"_s).setValue(key);
    target.dataSet.Open();
    for (target.dataSet.First(); !target.dataSet.Eof(); target.dataSet.Next()) {
        target.dataSet.Edit();
        setValues(target.dataSet, values);
        target.dataSet.Post();
    }
    target.Apply();
}

// Draws count keys from the generator and discards them.
void TLeaveFixture::SkipKeys(const QString& generator, int count)
{
    m_tqmb.GenerateUniqueID(generator, count);
}

// Runs the statement with Execute rather than Open, so no rows are read and nothing is applied.
void TLeaveFixture::Execute(const QString& statement)
{
    TStatementDataSet target(m_tqmb, statement, u"#"_s, -1);
    target.dataSet.Execute();
}

// Values are taken from Value() in field order. Dates read back are not turned into QDate.
QList<QVariantList> TLeaveFixture::Select(const QString& statement)
{
    TStatementDataSet source(m_tqmb, statement, u"#"_s, -1);
    source.dataSet.Open();
    QList<QVariantList> rows;
    for (source.dataSet.First(); !source.dataSet.Eof(); source.dataSet.Next()) {
        QVariantList row;
        for (const TField* field : source.dataSet.Fields())
            row.append(field->Value());
        rows.append(row);
    }
    return rows;
}
