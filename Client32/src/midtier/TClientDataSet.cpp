/*
 * An in-memory dataset over rows held in a shared store. The store keeps every row with its change
 * status; each dataset is a cursor with its own filtered and sorted view of row pointers, a
 * current index, an edit state and calculated-field buffers. Rows arrive from an application
 * server in packets, from a data packet, or from another cursor's store. Edits stay in the store's
 * change log until ApplyUpdates sends them as a delta and reconciles the refused rows. Changes are
 * pushed to the other cursors on the same store, and view signals tell attached models what
 * changed.
 */
#include "TClientDataSet.h"

#include "EDatabaseError.h"
#include "TAggregateField.h"
#include "TAppServer.h"
#include "TDataStore.h"
#include "TField.h"
#include "TFieldFactory.h"
#include "TFilterExpression.h"
#include "TReconcileError.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <climits>

// While calculated fields of a row other than the current one are computed (grids, filters,
// lookups), field values read from this context instead of the active record.
struct TClientDataSet::RowContext {
    const TDataRow* row = nullptr;
    QVariantList calc;
    // False means calc is computed on first read. rowValue sets it true because it fills calc
    // itself, so reads made while computing do not start the computation again.
    bool calcReady = false;
};

namespace {
const QString kNotFound = QStringLiteral("Field '%1' not found");

// Bool counts as a number, so true and 1 compare equal.
bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Whole numbers compare as 64-bit integers, which avoids the precision doubles lose above 2^53;
// UInt and ULongLong take the double path.
bool isWhole(const QVariant& v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Bool;
}

// Post uses this to tell whether an edit ended back at the original values.
bool sameValues(const QVariantList& a, const QVariantList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (TClientDataSet::compareValues(a[i], b[i], false) != 0)
            return false;
    }
    return true;
}
}

TClientDataSet::TClientDataSet(QObject* parent)
    : QObject(parent)
{
}

// Leaving the store's cursor list stops other cursors from calling into this object. Fields are
// unhooked rather than deleted, so any that outlive the dataset see no dataset.
TClientDataSet::~TClientDataSet()
{
    if (m_store)
        std::erase(m_store->cursors, this);
    for (TField* field : std::as_const(m_fields))
        field->m_dataSet = nullptr;
    for (TAggregateField* field : std::as_const(m_aggFields))
        field->m_dataSet = nullptr;
}

// ---- fields ---------------------------------------------------------------------------------

TField* TClientDataSet::FindField(const QString& name) const
{
    // The name index is rebuilt lazily after fields are attached, detached, created or destroyed.
    // Names are case-folded, so FindField("duration") finds DURATION. Aggregates are inserted
    // last, so an aggregate wins over a field with the same folded name.
    if (m_fieldIndexDirty) {
        m_fieldIndex.clear();
        for (TField* field : m_fields)
            m_fieldIndex.insert(field->FieldName().toCaseFolded(), field);
        for (TAggregateField* field : m_aggFields)
            m_fieldIndex.insert(field->FieldName().toCaseFolded(), field);
        m_fieldIndexDirty = false;
    }
    return m_fieldIndex.value(name.toCaseFolded());
}

TField* TClientDataSet::FieldByName(const QString& name) const
{
    TField* field = FindField(name);
    if (!field)
        throw EDatabaseError(kNotFound.arg(name));
    return field;
}

// Parses a semicolon list: "A; B;;C" gives A, B and C. Empty parts are skipped, names are trimmed,
// and an unknown name throws.
QList<TField*> TClientDataSet::fieldList(const QString& names) const
{
    QList<TField*> list;
    for (const QString& name : names.split(u';', Qt::SkipEmptyParts))
        list.append(FieldByName(name.trimmed()));
    return list;
}

void TClientDataSet::attachField(TField* field)
{
    field->m_dataSet = this;
    // Aggregates go into their own list and never get a slot.
    if (auto* aggregate = qobject_cast<TAggregateField*>(field))
        m_aggFields.append(aggregate);
    else
        m_fields.append(field);
    m_fieldIndexDirty = true;
    emit fieldLayoutChanged();
}

void TClientDataSet::detachField(TField* field)
{
    field->m_dataSet = nullptr;
    field->m_slot = -1;
    m_fields.removeOne(field);
    m_aggFields.removeOne(static_cast<TAggregateField*>(field));
    m_fieldIndexDirty = true;
    emit fieldLayoutChanged();
}

void TClientDataSet::fieldDisplayChanged()
{
    emit fieldLayoutChanged();
}

void TClientDataSet::CreatePersistentFields()
{
    // Marks the current fields persistent, so destroyDefaultFields keeps them when the dataset
    // closes.
    for (TField* field : std::as_const(m_fields))
        field->m_default = false;
}

void TClientDataSet::DestroyFields()
{
    // Allowed only while closed, because open views and buffers refer to field slots.
    checkInactive();
    const QList<TField*> fields = m_fields + QList<TField*>(m_aggFields.begin(), m_aggFields.end());
    m_fields.clear();
    m_aggFields.clear();
    for (TField* field : fields) {
        field->m_dataSet = nullptr;
        delete field;
    }
    m_fieldIndexDirty = true;
    emit fieldLayoutChanged();
}

// Builds one field per definition whose type the factory can create, and skips the rest. Default
// fields go in front of the persistent ones, so data columns come before calculated and lookup
// fields.
void TClientDataSet::createDefaultFields()
{
    QList<TField*> created;
    for (const TFieldDesc& def : m_fieldDefs.descs()) {
        TField* field = TFieldFactory::create(def.type, this);
        if (!field)
            continue;
        field->setObjectName(objectName() + def.name);
        field->m_fieldName = def.name;
        if (TFieldFactory::takesSize(def.type))
            field->setSize(def.size);
        field->setRequired(def.flags & TFieldDesc::Required);
        field->setReadOnly(def.flags & TFieldDesc::ReadOnly);
        field->m_visible = !(def.flags & TFieldDesc::Hidden);
        field->m_default = true;
        field->m_dataSet = this;
        created.append(field);
    }
    m_fields = created + m_fields;
    m_fieldIndexDirty = true;
}

// Runs at close. Default fields are deleted; persistent ones are kept with their slot reset, so
// the next open binds them again.
void TClientDataSet::destroyDefaultFields()
{
    QList<TField*> kept;
    for (TField* field : std::as_const(m_fields)) {
        if (field->m_default) {
            field->m_dataSet = nullptr;
            delete field;
        } else {
            field->m_slot = -1;
            kept.append(field);
        }
    }
    m_fields = kept;
    m_fieldIndexDirty = true;
}

// Runs on every open. Data fields map to the store column of the same name; every other
// non-aggregate field gets the next calculated slot. Example: ID and NAME (data), FULL
// (calculated) and LOOK (lookup) give column slots from the definitions and calculated slots 0 and
// 1, so m_calcCount is 2.
void TClientDataSet::bindFields()
{
    // Default fields are created only when there is no persistent data field; a single persistent
    // data field means the other columns get no field.
    const bool hasDataFields = std::any_of(m_fields.begin(), m_fields.end(), [](TField* f) { return f->FieldKind() == fkData; });
    if (!hasDataFields)
        createDefaultFields();
    int calc = 0;
    for (TField* field : std::as_const(m_fields)) {
        if (field->FieldKind() == fkData) {
            field->m_slot = m_fieldDefs.IndexOf(field->FieldName());
            // A persistent data field whose column is missing from the definitions makes the open
            // fail.
            if (field->m_slot < 0)
                throw EDatabaseError(kNotFound.arg(field->FieldName()));
        } else {
            field->m_slot = calc++;
        }
    }
    m_calcCount = calc;
    m_calcBuffer = QVariantList(calc);
    // The index field names resolve only now, once fields exist; an unknown name throws.
    m_indexFields = fieldList(m_indexFieldNames);
    invalidateCalc();
}

// ---- values ---------------------------------------------------------------------------------

const QVariantList* TClientDataSet::activeValues() const
{
    // A row context wins over the edit buffer, which wins over the current view row. The result is
    // null when the dataset is closed or the view is empty.
    if (m_context)
        return &m_context->row->values;
    if (m_state == dsEdit || m_state == dsInsert)
        return &m_editBuffer;
    if (m_cur >= 0 && m_cur < int(m_view.size()))
        return &m_view[m_cur]->values;
    return nullptr;
}

QVariant TClientDataSet::fieldValue(const TField* field) const
{
    switch (field->FieldKind()) {
    case fkAggregate:
        return static_cast<const TAggregateField*>(field)->aggregateValue();
    case fkData: {
        const QVariantList* values = activeValues();
        return values ? values->value(field->m_slot) : QVariant();
    }
    default:
        break;
    }
    // Calculated and lookup values for another row are computed once per context, on the first
    // read.
    if (m_context) {
        if (!m_context->calcReady) {
            m_context->calcReady = true;
            computeCalcFields(m_context->calc);
        }
        return m_context->calc.value(field->m_slot);
    }
    // The current row's calculated values are cached until invalidateCalc. If computing them
    // throws, the dirty flag goes back up, so the next read tries again rather than returning a
    // half-filled buffer.
    if (m_calcDirty && activeValues()) {
        m_calcDirty = false;
        try {
            computeCalcFields(m_calcBuffer);
        } catch (...) {
            m_calcDirty = true;
            throw;
        }
    }
    return m_calcBuffer.value(field->m_slot);
}

void TClientDataSet::computeCalcFields(QVariantList& buffer) const
{
    // The buffer starts all null before any handler runs; TCalcEventHandler relies on this to
    // decide which fields to fill.
    buffer = QVariantList(m_calcCount);
    if (m_calcCount == 0)
        return;
    // The dsCalcFields phase lets setFieldValue write calculated values into this buffer. The
    // guard restores the previous phase even if a handler throws.
    const TDataSetState phase = m_phase;
    m_phase = dsCalcFields;
    auto restore = qScopeGuard([this, phase] { m_phase = phase; });
    // Lookups are filled before OnCalcFields, so a handler can use them.
    for (TField* field : m_fields) {
        if (field->FieldKind() == fkLookup)
            buffer[field->m_slot] = lookupValue(field);
    }
    if (OnCalcFields)
        OnCalcFields(const_cast<TClientDataSet*>(this));
}

// Any null key gives null without searching. One key field passes a bare value and several pass a
// list, which is what keyValueList expects.
QVariant TClientDataSet::lookupValue(const TField* field) const
{
    TClientDataSet* lookup = field->LookupDataSet();
    if (!lookup || !lookup->Active())
        return {};
    QVariantList keys;
    for (TField* key : fieldList(field->KeyFields())) {
        const QVariant value = fieldValue(key);
        if (!value.isValid())
            return {};
        keys.append(value);
    }
    return lookup->Lookup(field->LookupKeyFields(), keys.size() == 1 ? keys.first() : QVariant(keys),
                          field->LookupResultField());
}

void TClientDataSet::setFieldValue(TField* field, const QVariant& stored)
{
    // During calculation, assignments to calculated fields go to whichever buffer is being filled,
    // with no state or read-only checks.
    if (m_phase == dsCalcFields && field->Calculated()) {
        (m_context ? m_context->calc : m_calcBuffer)[field->m_slot] = stored;
        return;
    }
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field->FieldKind() != fkData || field->ReadOnly() || field->m_slot < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
    // The previous value is kept so that a validator that throws leaves the buffer unchanged and
    // the edit not marked as modified.
    const QVariant previous = m_editBuffer.value(field->m_slot);
    m_editBuffer[field->m_slot] = stored;
    if (field->OnValidate) {
        try {
            field->OnValidate(field);
        } catch (...) {
            m_editBuffer[field->m_slot] = previous;
            throw;
        }
    }
    // These steps run only after validation passes; OnChange runs last and sees the new value and
    // refreshed signals.
    m_modified = true;
    invalidateCalc();
    bumpGeneration();
    emitRowChanged(m_cur);
    if (field->OnChange)
        field->OnChange(field);
}

QVariant TClientDataSet::oldFieldValue(const TField* field) const
{
    if (field->FieldKind() != fkData)
        return fieldValue(field);
    const TDataRow* row = m_context ? m_context->row : (m_cur >= 0 && m_state != dsInsert ? m_view[m_cur] : nullptr);
    // An inserted row has no old value. A row never modified has an empty original, so its stored
    // values are the old ones.
    if (!row || row->status == usInserted || row->shownStatus == usInserted)
        return {};
    return (row->original.isEmpty() ? row->values : row->original).value(field->m_slot);
}

// Lookups depend on other datasets, so their generations are added in, shifted left 20 bits, so
// that a change there also drops the other-row cache. Example: own generation 7 plus one lookup
// dataset at 2 gives 7 + (2 << 20) = 2097159.
quint64 TClientDataSet::calcGeneration() const
{
    quint64 generation = m_generation;
    for (const TField* field : m_fields) {
        if (field->FieldKind() == fkLookup && field->LookupDataSet())
            generation += field->LookupDataSet()->changeGeneration() << 20;
    }
    return generation;
}

// Caches the calculated values of one other row at a time, so a grid reading several fields of
// that row computes them once. The cache is dropped when the row or the calculation generation
// changes, and by invalidateCalc.
QVariant TClientDataSet::rowValue(const TDataRow* row, const TField* field) const
{
    if (field->FieldKind() == fkData)
        return row->values.value(field->m_slot);
    if (field->FieldKind() == fkAggregate)
        return fieldValue(field);
    if (m_otherCalcRow != row || m_otherCalcGeneration != calcGeneration()) {
        // calcReady is true because calc is filled directly here, so fieldValue calls made by
        // handlers read the buffer being filled instead of recursing.
        RowContext context{row, {}, true};
        RowContext* previous = m_context;
        m_context = &context;
        auto restore = qScopeGuard([this, previous] { m_context = previous; });
        computeCalcFields(context.calc);
        m_otherCalcBuffer = std::move(context.calc);
        m_otherCalcRow = row;
        m_otherCalcGeneration = calcGeneration();
    }
    return m_otherCalcBuffer.value(field->m_slot);
}

// The current row reads through fieldValue, so an open edit buffer is shown. Rows out of range and
// fields of another dataset give null.
QVariant TClientDataSet::ValueAt(int row, const TField* field) const
{
    if (row < 0 || row >= int(m_view.size()) || !field || field->DataSet() != this)
        return {};
    if (row == m_cur && !m_context)
        return fieldValue(field);
    return rowValue(m_view[row], field);
}

QString TClientDataSet::DisplayTextAt(int row, const TField* field) const
{
    return field->DisplayTextOf(ValueAt(row, field));
}

// shownStatus, set by setDataFromDelta, overrides the real status for display; a row being
// inserted always shows as inserted.
TUpdateStatus TClientDataSet::UpdateStatusAt(int row) const
{
    if (row < 0 || row >= int(m_view.size()))
        return usUnmodified;
    if (row == m_cur && m_state == dsInsert)
        return usInserted;
    const TDataRow* r = m_view[row];
    return r->shownStatus >= 0 ? TUpdateStatus(r->shownStatus) : r->status;
}

void TClientDataSet::invalidateCalc()
{
    m_calcDirty = true;
    m_otherCalcRow = nullptr;
}

// Null sorts before every value, and two nulls are equal. Numbers compare numerically and byte
// arrays bytewise. Anything else compares as text, so 10 against "9" compares "10" with "9" and
// gives -1.
int TClientDataSet::compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() ? 1 : (b.isValid() ? -1 : 0);
    if (isNumeric(a) && isNumeric(b)) {
        if (isWhole(a) && isWhole(b)) {
            const qlonglong x = a.toLongLong();
            const qlonglong y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray) {
        const int c = a.toByteArray().compare(b.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const int c = a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---- life cycle -----------------------------------------------------------------------------

void TClientDataSet::checkActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TClientDataSet::checkInactive() const
{
    if (Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void TClientDataSet::setActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

// Setting the same name is a no-op even when open; a different name is refused while open.
void TClientDataSet::setProviderName(const QString& name)
{
    if (name == m_providerName)
        return;
    checkInactive();
    m_providerName = name;
}

// The cursor registers with the store before binding, so the store's notifications reach it.
// Definitions are taken from the store, which clones share.
void TClientDataSet::openWith(std::shared_ptr<TDataStore> store)
{
    m_store = std::move(store);
    m_store->cursors.push_back(this);
    m_fieldDefs = m_store->defs();
    bindFields();
    setState(dsBrowse);
}

// Undoes everything an open set up, leaving the store before the default fields are deleted. Close
// uses it, and so does every failed open.
void TClientDataSet::closeInternals()
{
    m_pendingInsert.reset();
    m_editBuffer.clear();
    m_modified = false;
    m_view.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    if (m_store)
        std::erase(m_store->cursors, this);
    m_store.reset();
    destroyDefaultFields();
    m_calcBuffer.clear();
    m_indexFields.clear();
    invalidateCalc();
    bumpGeneration();
    setState(dsInactive);
}

void TClientDataSet::Open()
{
    if (Active())
        return;
    // BeforeOpen runs before the provider check, so a handler can still set the server or provider
    // name.
    fire(BeforeOpen);
    if (!m_server || m_providerName.isEmpty())
        throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    // The reset is closed on both paths, and a failed fetch leaves the dataset closed before
    // rethrowing.
    beginReset();
    try {
        fetchFirstPacket();
    } catch (...) {
        closeInternals();
        endReset();
        throw;
    }
    endReset();
    fire(AfterOpen);
    if (!IsEmpty())
        fire(AfterScroll);
}

void TClientDataSet::fetchFirstPacket()
{
    QCborValue ownerData;
    // The remote events wrap the server call, so handlers can fill the request context and read
    // what the server returned.
    fireRemote(BeforeGetRecords, ownerData);
    bool eof = true;
    TDataPacket packet = m_server->AS_GetRecords(m_providerName, m_packetRecords, eof, ownerData);
    fireRemote(AfterGetRecords, ownerData);
    m_fieldDefs.setDescs(packet.fields);
    openWith(std::make_shared<TDataStore>(m_fieldDefs));
    // A packet size of zero or less asks for all rows or only definitions, so no further packets
    // are requested; an empty packet also ends fetching.
    m_allFetched = eof || m_packetRecords <= 0 || packet.rows.isEmpty();
    loadRows(std::move(packet.rows));
}

void TClientDataSet::loadRows(QList<QVariantList>&& rows)
{
    for (QVariantList& row : rows)
        m_store->append(std::move(row));
    rebuildView(true);
    // Other cursors on the shared store rebuild their views to include the new rows.
    for (TClientDataSet* cursor : std::vector<TClientDataSet*>(m_store->cursors)) {
        if (cursor != this)
            cursor->otherCursorChanged(nullptr);
    }
}

void TClientDataSet::Close()
{
    if (!Active())
        return;
    fire(BeforeClose);
    beginReset();
    closeInternals();
    endReset();
    fire(AfterClose);
}

// Without definitions, derives them from the persistent data fields, then opens empty through
// setData.
void TClientDataSet::CreateDataSet()
{
    checkInactive();
    if (m_fieldDefs.Count() == 0) {
        for (const TField* field : std::as_const(m_fields)) {
            if (field->FieldKind() == fkData)
                m_fieldDefs.Add(field->FieldName(), field->DataType(), field->Size(), field->Required());
        }
    }
    if (m_fieldDefs.Count() == 0)
        throw EDatabaseError(QStringLiteral("No fields defined. Cannot create dataset"));
    setData(TDataPacket{m_fieldDefs.descs(), {}});
}

void TClientDataSet::setData(const TDataPacket& packet)
{
    // Any open data is closed first, with its events. The dataset then reopens from the packet's
    // definitions and rows; every row counts as fetched, so the provider is never asked.
    Close();
    fire(BeforeOpen);
    beginReset();
    try {
        m_fieldDefs.setDescs(packet.fields);
        openWith(std::make_shared<TDataStore>(m_fieldDefs));
        m_allFetched = true;
        loadRows(QList<QVariantList>(packet.rows));
    } catch (...) {
        closeInternals();
        endReset();
        throw;
    }
    endReset();
    fire(AfterOpen);
    if (!IsEmpty())
        fire(AfterScroll);
}

// Deleted rows are left out; inserted and modified rows appear with their current values.
TDataPacket TClientDataSet::Data() const
{
    TDataPacket packet;
    if (!m_store)
        return packet;
    packet.fields = m_store->defs().descs();
    for (const auto& row : m_store->rows()) {
        if (row->status != usDeleted)
            packet.rows.append(row->values);
    }
    return packet;
}

void TClientDataSet::EmptyDataSet()
{
    checkActive();
    Cancel();
    // The store is shared, so every cursor on it rebuilds to an empty view.
    m_store->clear();
    resyncAllCursors();
}

// The clone shares the source's store, so its rows and change log are common to both. reset starts
// with no filter or index on the first row; otherwise the filter, index and current row are
// copied. keepSettings keeps this dataset's own filter and index.
void TClientDataSet::CloneCursor(TClientDataSet* source, bool reset, bool keepSettings)
{
    source->checkActive();
    if (source == this)
        return;
    Close();
    if (!keepSettings) {
        m_filterText = reset ? QString() : source->m_filterText;
        m_filterExpression.reset(m_filterText.trimmed().isEmpty() ? nullptr : new TFilterExpression(m_filterText));
        m_filtered = !reset && source->m_filtered;
        m_filterOptions = reset ? TFilterOptions() : source->m_filterOptions;
        m_indexFieldNames = reset ? QString() : source->m_indexFieldNames;
    }
    // A row the source is still inserting is not in the store, so it cannot be found and is not
    // taken.
    const TDataRow* sourceRow = source->m_cur >= 0 && source->m_state != dsInsert ? source->m_view[source->m_cur] : nullptr;
    fire(BeforeOpen);
    beginReset();
    try {
        openWith(source->m_store);
        m_allFetched = true;
        rebuildView(false);
        const int at = reset ? -1 : viewIndexOf(sourceRow);
        if (at >= 0)
            m_cur = at;
    } catch (...) {
        closeInternals();
        endReset();
        throw;
    }
    endReset();
    fire(AfterOpen);
}

// ---- provider -------------------------------------------------------------------------------

bool TClientDataSet::AllFetched() const
{
    return m_allFetched;
}

// Returns the number of rows received, counting those the filter rejects. Zero means fetching is
// over or impossible.
int TClientDataSet::GetNextPacket()
{
    checkActive();
    if (m_allFetched || !m_server || m_providerName.isEmpty())
        return 0;
    QCborValue ownerData;
    fireRemote(BeforeGetRecords, ownerData);
    bool eof = true;
    TDataPacket packet = m_server->AS_GetRecords(m_providerName, m_packetRecords, eof, ownerData);
    fireRemote(AfterGetRecords, ownerData);
    const int count = int(packet.rows.size());
    m_allFetched = eof || count == 0 || m_packetRecords <= 0;
    if (count == 0)
        return 0;
    // With an index or outside browse mode, the view is rebuilt through loadRows. Otherwise
    // accepted rows are appended to the view with an insert signal instead of a full reset.
    if (!m_indexFields.isEmpty() || m_state != dsBrowse) {
        loadRows(std::move(packet.rows));
        return count;
    }
    std::vector<TDataRow*> added;
    for (QVariantList& values : packet.rows) {
        TDataRow* row = m_store->append(std::move(values));
        if (accepts(row))
            added.push_back(row);
    }
    if (!added.empty()) {
        const int first = int(m_view.size());
        const int last = first + int(added.size()) - 1;
        if (!quiet())
            emit rowsAboutToBeInserted(first, last);
        m_view.insert(m_view.end(), added.begin(), added.end());
        bumpGeneration();
        if (!quiet())
            emit rowsInserted(first, last);
    }
    // Other cursors rebuild to see the appended rows.
    storeChanged(nullptr);
    return count;
}

void TClientDataSet::FetchAll()
{
    while (Active() && !m_allFetched) {
        if (GetNextPacket() == 0)
            break;
    }
}

// With fetch on demand, pulls packets until the view holds rowCount rows or the provider is
// exhausted. An empty packet stops the loop. The count is taken from the view, so a filter that
// rejects most rows can pull many packets.
void TClientDataSet::ensureFetched(int rowCount)
{
    while (m_fetchOnDemand && !m_allFetched && RecordCount() < rowCount) {
        if (GetNextPacket() == 0)
            break;
    }
}

void TClientDataSet::FetchParams()
{
    if (!m_server || m_providerName.isEmpty())
        throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    QCborValue ownerData;
    fireRemote(BeforeGetParams, ownerData);
    const TParamList params = m_server->AS_GetParams(m_providerName, ownerData);
    fireRemote(AfterGetParams, ownerData);
    m_params.assign(params);
}

void TClientDataSet::Execute()
{
    if (!m_server || m_providerName.isEmpty())
        throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    QCborValue ownerData;
    fireRemote(BeforeExecute, ownerData);
    m_server->AS_Execute(m_providerName, ownerData);
    fireRemote(AfterExecute, ownerData);
}

// Reopens and returns to the same record number, clamped to the new count. The change log must be
// empty because Close discards the store.
void TClientDataSet::Refresh()
{
    checkActive();
    CheckBrowseMode();
    if (ChangeCount() > 0)
        throw EDatabaseError(QStringLiteral("Must apply updates before refreshing data"));
    fire(BeforeRefresh);
    const int recNo = RecNo();
    Close();
    Open();
    // Record 1 needs no move, because Open already stands on the first row.
    if (recNo > 1)
        setRecNo(qMin(recNo, RecordCount()));
    fire(AfterRefresh);
}

void TClientDataSet::RefreshRecord()
{
    checkActive();
    CheckBrowseMode();
    if (m_cur < 0)
        return;
    TDataRow* row = m_view[m_cur];
    // Only unmodified rows are refreshed, because the fetched values would overwrite pending
    // changes.
    if (row->status != usUnmodified)
        throw EDatabaseError(QStringLiteral("Must apply updates before refreshing data"));
    if (!m_server || m_providerName.isEmpty())
        throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    // Columns flagged as key identify the row; if none is flagged, all values are sent.
    QVariantList keys;
    const QList<TFieldDesc>& defs = m_store->defs().descs();
    for (int i = 0; i < defs.size(); ++i) {
        if (defs[i].flags & TFieldDesc::Key)
            keys.append(row->values.value(i));
    }
    if (keys.isEmpty())
        keys = row->values;
    QCborValue ownerData;
    fireRemote(BeforeRowRequest, ownerData);
    const TDataPacket packet = m_server->AS_RowRequest(m_providerName, keys, ownerData);
    fireRemote(AfterRowRequest, ownerData);
    if (packet.rows.isEmpty())
        return;
    // Columns are matched by name, so the packet may carry a subset or another order, and unknown
    // columns are ignored. The row stays unmodified, so refreshed values are not a change.
    for (int i = 0; i < packet.fields.size(); ++i) {
        const int slot = m_store->defs().IndexOf(packet.fields[i].name);
        if (slot >= 0)
            row->values[slot] = packet.rows.first().value(i);
    }
    invalidateCalc();
    bumpGeneration();
    emitRowChanged(m_cur);
    storeChanged(row);
}

// ---- cursor ---------------------------------------------------------------------------------

void TClientDataSet::moveTo(int index)
{
    // Moving to the current index fires no scroll events.
    if (index == m_cur)
        return;
    fire(BeforeScroll);
    m_cur = index;
    afterMove();
}

void TClientDataSet::afterMove()
{
    invalidateCalc();
    if (!quiet())
        emit currentRowChanged(m_cur);
    fire(AfterScroll);
}

void TClientDataSet::First()
{
    checkActive();
    CheckBrowseMode();
    if (!m_view.empty())
        moveTo(0);
    // BOF is set even when the cursor was already on the first row; EOF only when the view is
    // empty.
    m_bof = true;
    m_eof = m_view.empty();
}

void TClientDataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    ensureFetched(INT_MAX);
    if (!m_view.empty())
        moveTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void TClientDataSet::Next()
{
    checkActive();
    CheckBrowseMode();
    // Fetches one row past the next index: from index 4, ensureFetched(6) makes sure index 5
    // exists.
    ensureFetched(m_cur + 2);
    if (m_cur + 1 < int(m_view.size())) {
        moveTo(m_cur + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void TClientDataSet::Prior()
{
    checkActive();
    CheckBrowseMode();
    if (m_cur > 0) {
        moveTo(m_cur - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

int TClientDataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    if (m_view.empty())
        return 0;
    // Example with 10 rows: from index 8, MoveBy(5) clamps to 9, moves 1 and sets EOF; from index
    // 1, MoveBy(-3) moves -1 and sets BOF. Backward moves need no fetching.
    ensureFetched(distance > 0 ? m_cur + distance + 1 : 0);
    const int target = std::clamp(m_cur + distance, 0, int(m_view.size()) - 1);
    const int moved = target - m_cur;
    moveTo(target);
    m_bof = distance < 0 && moved != distance;
    m_eof = distance > 0 && moved != distance;
    return moved;
}

// Record numbers are one-based. A number still out of range after fetching is ignored.
void TClientDataSet::setRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    ensureFetched(recNo);
    if (recNo < 1 || recNo > int(m_view.size()))
        return;
    moveTo(recNo - 1);
    m_bof = m_eof = false;
}

// Bookmarks are row ids, with 0 meaning none. They survive sorting and filtering as long as the
// row stays in the view.
TClientDataSet::TBookmark TClientDataSet::GetBookmark() const
{
    return m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[m_cur]->id : 0;
}

bool TClientDataSet::BookmarkValid(TBookmark bookmark) const
{
    return bookmark != 0
        && std::any_of(m_view.begin(), m_view.end(), [bookmark](const TDataRow* r) { return r->id == bookmark; });
}

void TClientDataSet::GotoBookmark(TBookmark bookmark)
{
    checkActive();
    CheckBrowseMode();
    const auto it = std::find_if(m_view.begin(), m_view.end(), [bookmark](const TDataRow* r) { return r->id == bookmark; });
    if (bookmark == 0 || it == m_view.end())
        throw EDatabaseError(QStringLiteral("Record not found"));
    moveTo(int(it - m_view.begin()));
    m_bof = m_eof = false;
}

// Bookmarks not in the view compare equal.
int TClientDataSet::CompareBookmarks(TBookmark a, TBookmark b) const
{
    auto position = [this](TBookmark bookmark) {
        const auto it = std::find_if(m_view.begin(), m_view.end(), [bookmark](const TDataRow* r) { return r->id == bookmark; });
        return it == m_view.end() ? -1 : int(it - m_view.begin());
    };
    const int pa = position(a);
    const int pb = position(b);
    if (pa < 0 || pb < 0)
        return 0;
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// A single key may be passed bare. Several keys, or an explicit list, need exactly one value per
// key field.
QVariantList TClientDataSet::keyValueList(const QVariant& keyValues, int count) const
{
    if (count > 1 || keyValues.typeId() == QMetaType::QVariantList) {
        QVariantList list = keyValues.toList();
        if (list.size() != count)
            throw EDatabaseError(QStringLiteral("Number of key values does not match the key fields"));
        return list;
    }
    return {keyValues};
}

// Search values are converted once. Text keys compare as text; other keys go through the field's
// conversion, so "42" finds an integer 42. A value the field cannot convert finds nothing instead
// of throwing, and a null value matches only a null field.
int TClientDataSet::findRow(const QList<TField*>& keys, const QVariantList& values, TLocateOptions options) const
{
    QVariantList wanted;
    QList<bool> asText;
    for (int i = 0; i < keys.size(); ++i) {
        const bool text = valueKindOf(keys[i]->DataType()) == TValueKind::Text;
        asText.append(text);
        if (!values[i].isValid() || values[i].isNull()) {
            wanted.append(QVariant());
        } else if (text) {
            wanted.append(values[i].toString());
        } else {
            try {
                wanted.append(keys[i]->ConvertValue(values[i]));
            } catch (const EDatabaseError&) {
                return -1;
            }
        }
    }
    const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < int(m_view.size()); ++r) {
        bool match = true;
        for (int i = 0; i < keys.size() && match; ++i) {
            const QVariant v = rowValue(m_view[r], keys[i]);
            if (!wanted[i].isValid() || !v.isValid())
                match = !wanted[i].isValid() && !v.isValid();
            else if (asText[i] && options.testFlag(loPartialKey))
                match = v.toString().startsWith(wanted[i].toString(), cs);
            else if (asText[i])
                match = v.toString().compare(wanted[i].toString(), cs) == 0;
            else
                match = compareValues(v, wanted[i], false) == 0;
        }
        if (match)
            return r;
    }
    return -1;
}

bool TClientDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    checkActive();
    CheckBrowseMode();
    // Locate and Lookup search the whole result, so with fetch on demand every remaining packet is
    // fetched first.
    ensureFetched(INT_MAX);
    const QList<TField*> keys = fieldList(keyFields);
    const int row = findRow(keys, keyValueList(keyValues, int(keys.size())), options);
    if (row < 0)
        return false;
    moveTo(row);
    m_bof = m_eof = false;
    return true;
}

// Does not move the cursor or leave edit mode. Several result fields give a list in their order;
// no match gives null.
QVariant TClientDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    checkActive();
    ensureFetched(INT_MAX);
    const QList<TField*> keys = fieldList(keyFields);
    const QList<TField*> results = fieldList(resultFields);
    const int row = findRow(keys, keyValueList(keyValues, int(keys.size())), {});
    if (row < 0 || results.isEmpty())
        return {};
    if (results.size() == 1)
        return rowValue(m_view[row], results.first());
    QVariantList values;
    for (TField* field : results)
        values.append(rowValue(m_view[row], field));
    return values;
}

// Nested calls are counted. Only the outermost pair starts and ends a reset, and re-enabling also
// reports the current row.
void TClientDataSet::DisableControls()
{
    if (m_disableCount++ == 0)
        beginReset();
}

void TClientDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0) {
        endReset();
        emit currentRowChanged(m_cur);
    }
}

// ---- filter and order -----------------------------------------------------------------------

void TClientDataSet::setFilter(const QString& filter)
{
    // The expression is built before anything changes, so if building it throws, the old text and
    // expression stay in place.
    std::unique_ptr<TFilterExpression> expression;
    if (!filter.trimmed().isEmpty())
        expression = std::make_unique<TFilterExpression>(filter);
    if (Active())
        CheckBrowseMode();
    m_filterText = filter;
    m_filterExpression = std::move(expression);
    if (Active() && m_filtered)
        rebuildView(true);
}

void TClientDataSet::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    if (Active())
        CheckBrowseMode();
    m_filtered = filtered;
    if (Active())
        rebuildView(true);
}

void TClientDataSet::setFilterOptions(TFilterOptions options)
{
    m_filterOptions = options;
    if (Active() && m_filtered) {
        CheckBrowseMode();
        rebuildView(true);
    }
}

void TClientDataSet::setIndexFieldNames(const QString& names)
{
    if (!Active()) {
        m_indexFieldNames = names;
        return;
    }
    // Resolved before anything changes, so an unknown name throws and leaves the old order in
    // place.
    QList<TField*> fields = fieldList(names);
    CheckBrowseMode();
    m_indexFieldNames = names;
    m_indexFields = std::move(fields);
    rebuildView(true);
}

// Deleted rows never enter a view. The filter runs with a row context and phase dsFilter, so field
// reads inside the expression or OnFilterRecord see this row; both are restored even if the filter
// throws. OnFilterRecord only sees rows the expression has accepted.
bool TClientDataSet::accepts(const TDataRow* row) const
{
    if (row->status == usDeleted)
        return false;
    if (!m_filtered || (!m_filterExpression && !OnFilterRecord))
        return true;
    RowContext context{row, {}, false};
    RowContext* previous = m_context;
    const TDataSetState phase = m_phase;
    m_context = &context;
    m_phase = dsFilter;
    auto restore = qScopeGuard([this, previous, phase] {
        m_context = previous;
        m_phase = phase;
    });
    bool accept = !m_filterExpression || m_filterExpression->matches(*this, m_filterOptions);
    if (accept && OnFilterRecord)
        OnFilterRecord(const_cast<TClientDataSet*>(this), accept);
    return accept;
}

// Data fields compare stored values directly; other fields go through rowValue, which computes
// calculated values for the row. Rows equal on every index field are not less, so stable_sort
// keeps their store order.
bool TClientDataSet::lessInIndex(const TDataRow* a, const TDataRow* b) const
{
    for (const TField* field : m_indexFields) {
        const int slot = field->m_slot;
        const int c = field->FieldKind() == fkData
            ? compareValues(a->values.at(slot), b->values.at(slot), false)
            : compareValues(rowValue(a, field), rowValue(b, field), false);
        if (c != 0)
            return c < 0;
    }
    return false;
}

void TClientDataSet::sortView()
{
    if (m_indexFields.isEmpty())
        return;
    std::stable_sort(m_view.begin(), m_view.end(), [this](const TDataRow* a, const TDataRow* b) { return lessInIndex(a, b); });
}

int TClientDataSet::viewIndexOf(const TDataRow* row) const
{
    if (!row)
        return -1;
    const auto it = std::find(m_view.begin(), m_view.end(), row);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

// Rebuilds the view from the store inside a model reset. A pending insert is not in the store, so
// it is put back at its old index and stays current. Otherwise keepPosition stays on the same row
// if it is still visible, or on the nearest index; without keepPosition the first row becomes
// current.
void TClientDataSet::rebuildView(bool keepPosition)
{
    const TDataRow* current = m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[m_cur] : nullptr;
    const int oldCur = m_cur;
    beginReset();
    auto finish = qScopeGuard([this] { endReset(); });
    m_view.clear();
    m_view.reserve(m_store->rows().size() + 1);
    for (const auto& row : m_store->rows()) {
        if (accepts(row.get()))
            m_view.push_back(row.get());
    }
    sortView();
    if (m_pendingInsert) {
        const int at = std::clamp(oldCur, 0, int(m_view.size()));
        m_view.insert(m_view.begin() + at, m_pendingInsert.get());
        m_cur = at;
    } else {
        const int at = keepPosition ? viewIndexOf(current) : -1;
        // Example: the view has 5 rows with the cursor at index 4, and a filter leaves 3 rows
        // without the current one, so the cursor goes to index 2.
        m_cur = at >= 0 ? at : (m_view.empty() ? -1 : (keepPosition ? std::clamp(oldCur, 0, int(m_view.size()) - 1) : 0));
    }
    m_bof = m_eof = m_view.empty();
    bumpGeneration();
    invalidateCalc();
}

// After a post, a row that no longer passes the filter leaves the view. Under an index, the row
// moves to its sorted place with a move signal instead of a full reset.
void TClientDataSet::repositionCurrent()
{
    if (m_cur < 0)
        return;
    TDataRow* row = m_view[m_cur];
    if (m_filtered && !accepts(row)) {
        removeFromView(m_cur);
        return;
    }
    if (m_indexFields.isEmpty())
        return;
    // Binary search among the other rows for the first one that sorts after this row.
    int lo = 0;
    int hi = int(m_view.size()) - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        // mid counts positions among the other rows, so positions at or after the current one skip
        // over it. Example: keys 6,3,5,7 with the current row at 0; the others are 3,5,7, the
        // search gives 2, and the view becomes 3,5,6,7. Equal keys send the row after its equals.
        const TDataRow* other = m_view[mid < m_cur ? mid : mid + 1];
        if (lessInIndex(row, other))
            hi = mid;
        else
            lo = mid + 1;
    }
    const int target = lo;
    if (target == m_cur)
        return;
    const int from = m_cur;
    if (!quiet())
        emit rowAboutToBeMoved(from, target);
    m_view.erase(m_view.begin() + from);
    m_view.insert(m_view.begin() + target, row);
    m_cur = target;
    bumpGeneration();
    if (!quiet()) {
        emit rowMoved(from, target);
        emit currentRowChanged(m_cur);
    }
}

void TClientDataSet::removeFromView(int index)
{
    if (!quiet())
        emit rowsAboutToBeRemoved(index, index);
    m_view.erase(m_view.begin() + index);
    const bool currentGone = index == m_cur;
    // Removing a row before the current one shifts the cursor down. Removing the current last row
    // moves to the new last row; otherwise the next row takes its index. An emptied view leaves
    // -1.
    if (m_cur > index || (currentGone && m_cur >= int(m_view.size())))
        --m_cur;
    m_bof = m_eof = m_view.empty();
    bumpGeneration();
    invalidateCalc();
    if (!quiet()) {
        emit rowsRemoved(index, index);
        emit currentRowChanged(m_cur);
    }
}

// A null row means rows were added or removed, and the other cursors rebuild; a row pointer means
// only that row's values changed.
void TClientDataSet::storeChanged(const TDataRow* changedRow)
{
    for (TClientDataSet* cursor : std::vector<TClientDataSet*>(m_store->cursors)) {
        if (cursor != this)
            cursor->otherCursorChanged(changedRow);
    }
}

void TClientDataSet::otherCursorChanged(const TDataRow* changedRow)
{
    // A structural change discards another cursor's open edit without posting. A pending insert
    // survives, because rebuildView puts it back.
    if (!changedRow) {
        if (m_state == dsEdit) {
            m_editBuffer.clear();
            m_modified = false;
            setState(dsBrowse);
        }
        rebuildView(true);
        return;
    }
    bumpGeneration();
    invalidateCalc();
    emitRowChanged(viewIndexOf(changedRow));
}

void TClientDataSet::resyncAllCursors()
{
    for (TClientDataSet* cursor : std::vector<TClientDataSet*>(m_store->cursors))
        cursor->rebuildView(true);
}

void TClientDataSet::setState(TDataSetState state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// ---- editing --------------------------------------------------------------------------------

void TClientDataSet::checkCanModify() const
{
    if (m_readOnly)
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

// Read-only fields are exempt. A null in the edit buffer counts as missing.
void TClientDataSet::checkRequiredFields() const
{
    for (const TField* field : m_fields) {
        if (field->FieldKind() == fkData && field->Required() && !field->ReadOnly()
            && !m_editBuffer.value(field->m_slot).isValid())
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(field->DisplayName()));
    }
}

void TClientDataSet::Edit()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    // Editing an empty dataset starts an insert instead.
    if (m_view.empty()) {
        Insert();
        return;
    }
    checkCanModify();
    fire(BeforeEdit);
    m_editBuffer = m_view[m_cur]->values;
    m_modified = false;
    setState(dsEdit);
    fire(AfterEdit);
}

void TClientDataSet::Insert()
{
    insertRow(false);
}

void TClientDataSet::Append()
{
    insertRow(true);
}

// The new row exists only in m_pendingInsert and the view until Post hands it to the store. Insert
// places it at the current index and Append at the end. If OnNewRecord fails, the insert is
// cancelled before the exception goes on.
void TClientDataSet::insertRow(bool append)
{
    checkActive();
    checkCanModify();
    CheckBrowseMode();
    fire(BeforeInsert);
    fire(BeforeScroll);
    std::unique_ptr<TDataRow> row = m_store->newRow();
    const int at = append ? int(m_view.size()) : std::max(m_cur, 0);
    // Remembered so that cancelling an append returns to the row that was current.
    m_curBeforeInsert = m_cur;
    m_appending = append;
    if (!quiet())
        emit rowsAboutToBeInserted(at, at);
    m_view.insert(m_view.begin() + at, row.get());
    m_pendingInsert = std::move(row);
    m_cur = at;
    m_editBuffer = m_pendingInsert->values;
    m_modified = false;
    m_bof = m_eof = false;
    setState(dsInsert);
    invalidateCalc();
    bumpGeneration();
    if (!quiet()) {
        emit rowsInserted(at, at);
        emit currentRowChanged(m_cur);
    }
    try {
        fire(OnNewRecord);
    } catch (...) {
        Cancel();
        throw;
    }
    fire(AfterInsert);
    fire(AfterScroll);
}

void TClientDataSet::Post()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    fire(BeforePost);
    checkRequiredFields();
    const bool inserting = m_state == dsInsert;
    TDataRow* row = m_view[m_cur];
    if (inserting) {
        row->values = m_editBuffer;
        // The store is given the row that follows in the view, or null for an append or a last
        // row, so the row keeps its place.
        const TDataRow* before = m_appending || m_cur + 1 >= int(m_view.size()) ? nullptr : m_view[m_cur + 1];
        m_store->adopt(std::move(m_pendingInsert), before);
        m_store->setStatus(row, usInserted);
    } else if (m_modified) {
        // The first edit saves the original values and later edits keep them. Editing back to the
        // original values returns the row to unmodified, taking it out of the change log; inserted
        // rows stay inserted.
        if (row->status == usUnmodified) {
            row->original = row->values;
            m_store->setStatus(row, usModified);
        }
        row->values = m_editBuffer;
        if (row->status == usModified && sameValues(row->values, row->original))
            m_store->setStatus(row, usUnmodified);
    }
    m_editBuffer.clear();
    m_modified = false;
    setState(dsBrowse);
    invalidateCalc();
    bumpGeneration();
    emitRowChanged(m_cur);
    // Other cursors rebuild after an insert but only refresh the one row after an edit.
    // Repositioning comes after the signals for the row's old index.
    storeChanged(inserting ? nullptr : row);
    repositionCurrent();
    fire(AfterPost);
}

void TClientDataSet::Cancel()
{
    if (m_state == dsEdit) {
        fire(BeforeCancel);
        m_editBuffer.clear();
        m_modified = false;
        setState(dsBrowse);
        invalidateCalc();
        bumpGeneration();
        emitRowChanged(m_cur);
        fire(AfterCancel);
    } else if (m_state == dsInsert) {
        fire(BeforeCancel);
        const int at = m_cur;
        if (!quiet())
            emit rowsAboutToBeRemoved(at, at);
        m_view.erase(m_view.begin() + at);
        m_pendingInsert.reset();
        m_editBuffer.clear();
        m_modified = false;
        setState(dsBrowse);
        // Cancelling an append goes back to the row that was current before. Cancelling an insert
        // stays on the row that was pushed down, clamped to the view.
        const int back = m_appending ? m_curBeforeInsert : at;
        m_cur = m_view.empty() ? -1 : std::clamp(back, 0, int(m_view.size()) - 1);
        m_bof = m_eof = m_view.empty();
        invalidateCalc();
        bumpGeneration();
        if (!quiet()) {
            emit rowsRemoved(at, at);
            emit currentRowChanged(m_cur);
        }
        fire(AfterCancel);
    }
}

// Leaving edit mode posts when something changed and cancels otherwise, so an insert with no
// values set disappears.
void TClientDataSet::CheckBrowseMode()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    if (m_modified)
        Post();
    else
        Cancel();
}

void TClientDataSet::Delete()
{
    checkActive();
    // Deleting an unposted insert just cancels it.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (m_view.empty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    checkCanModify();
    if (m_state == dsEdit) {
        m_editBuffer.clear();
        m_modified = false;
        setState(dsBrowse);
    }
    fire(BeforeDelete);
    fire(BeforeScroll);
    TDataRow* row = m_view[m_cur];
    removeFromView(m_cur);
    // A row inserted since the last merge is dropped outright. Other rows stay in the store marked
    // deleted and keep their first values as original, so the delta can describe them.
    if (row->status == usInserted) {
        m_store->remove(row);
    } else {
        if (row->status == usUnmodified)
            row->original = row->values;
        m_store->setStatus(row, usDeleted);
    }
    storeChanged(nullptr);
    fire(AfterDelete);
    fire(AfterScroll);
}

void TClientDataSet::AppendRecord(const QVariantList& values)
{
    Append();
    try {
        // Values go to fields by position in the field list, not by column. Positions of non-data
        // fields are skipped and extra values are ignored; any failure cancels the append.
        for (int i = 0; i < values.size() && i < m_fields.size(); ++i) {
            if (m_fields[i]->FieldKind() == fkData)
                m_fields[i]->setValue(values[i]);
        }
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

// ---- change log -----------------------------------------------------------------------------

int TClientDataSet::ChangeCount() const
{
    return m_store ? m_store->changeCount() : 0;
}

TUpdateStatus TClientDataSet::UpdateStatus() const
{
    return UpdateStatusAt(m_cur);
}

// Inserted rows are only collected here; the caller removes them from the store in one step.
void TClientDataSet::revertRow(TDataRow* row, std::vector<TDataRow*>& removed)
{
    if (row->status == usInserted) {
        removed.push_back(row);
        return;
    }
    if (!row->original.isEmpty())
        row->values = row->original;
    m_store->setStatus(row, usUnmodified);
}

void TClientDataSet::acceptRow(TDataRow* row, std::vector<TDataRow*>& removed)
{
    if (row->status == usDeleted)
        removed.push_back(row);
    else
        m_store->setStatus(row, usUnmodified);
}

void TClientDataSet::CancelUpdates()
{
    checkActive();
    Cancel();
    std::vector<TDataRow*> removed;
    for (TDataRow* row : m_store->changedRows())
        revertRow(row, removed);
    m_store->removeRows(removed);
    resyncAllCursors();
}

void TClientDataSet::RevertRecord()
{
    checkActive();
    Cancel();
    if (m_cur < 0 || m_view[m_cur]->status == usUnmodified)
        return;
    std::vector<TDataRow*> removed;
    TDataRow* row = m_view[m_cur];
    revertRow(row, removed);
    if (removed.empty()) {
        invalidateCalc();
        bumpGeneration();
        emitRowChanged(m_cur);
        storeChanged(row);
    } else {
        removeFromView(m_cur);
        m_store->removeRows(removed);
        storeChanged(nullptr);
    }
}

// Accepts every change locally: deleted rows leave the store, and all other changed rows become
// unmodified with their current values.
void TClientDataSet::MergeChangeLog()
{
    checkActive();
    CheckBrowseMode();
    std::vector<TDataRow*> removed;
    for (TDataRow* row : m_store->changedRows())
        acceptRow(row, removed);
    m_store->removeRows(removed);
    resyncAllCursors();
}

// Each row's position in the delta matches its position in rows, which ApplyUpdates relies on to
// map refused rows back. Modify rows carry one flag per column telling whether that value differs
// from the original.
TDeltaPacket TClientDataSet::makeDelta(const std::vector<TDataRow*>& rows) const
{
    TDeltaPacket delta;
    delta.fields = m_store->defs().descs();
    for (const TDataRow* row : rows) {
        TDeltaRow change;
        switch (row->status) {
        case usInserted:
            change.kind = TDeltaRow::Insert;
            change.newValues = row->values;
            break;
        case usModified:
            change.kind = TDeltaRow::Modify;
            change.oldValues = row->original;
            change.newValues = row->values;
            for (qsizetype i = 0; i < row->values.size(); ++i)
                change.changed.append(compareValues(row->values[i], row->original.value(i), false) != 0);
            break;
        default:
            change.kind = TDeltaRow::Delete;
            // Delete copies an unmodified row's values to original; the fallback covers rows that
            // have none.
            change.oldValues = row->original.isEmpty() ? row->values : row->original;
            break;
        }
        delta.rows.append(change);
    }
    return delta;
}

TDeltaPacket TClientDataSet::Delta() const
{
    if (!m_store)
        return {};
    return makeDelta(m_store->changedRows());
}

// Loads a delta as rows for display. Inserts and deletes give one row each; a modification gives
// two: the old values, then a row holding only the changed values. Example: (1,"A") changed to
// (1,"B") gives (1,"A") shown unmodified, then (null,"B") shown modified with original (1,"A").
void TClientDataSet::setDataFromDelta(const TDeltaPacket& delta)
{
    TDataPacket packet{delta.fields, {}};
    QList<std::pair<qint8, QVariantList>> originals;
    for (const TDeltaRow& change : delta.rows) {
        switch (change.kind) {
        case TDeltaRow::Insert:
            packet.rows.append(change.newValues);
            originals.append(std::pair<qint8, QVariantList>(qint8(usInserted), QVariantList()));
            break;
        case TDeltaRow::Modify: {
            packet.rows.append(change.oldValues);
            originals.append(std::pair<qint8, QVariantList>(qint8(usUnmodified), QVariantList()));
            QVariantList changedOnly(change.newValues.size());
            for (qsizetype i = 0; i < change.newValues.size(); ++i) {
                if (change.changed.value(i))
                    changedOnly[i] = change.newValues[i];
            }
            packet.rows.append(changedOnly);
            originals.append(std::pair<qint8, QVariantList>(qint8(usModified), change.oldValues));
            break;
        }
        case TDeltaRow::Delete:
            packet.rows.append(change.oldValues);
            originals.append(std::pair<qint8, QVariantList>(qint8(usDeleted), QVariantList()));
            break;
        }
    }
    setData(packet);
    const auto& rows = m_store->rows();
    for (size_t i = 0; i < rows.size() && i < size_t(originals.size()); ++i) {
        rows[i]->shownStatus = originals[qsizetype(i)].first;
        rows[i]->original = originals[qsizetype(i)].second;
        // original is sized to the column count only when present and left empty otherwise, like
        // rows that have no original.
        rows[i]->original.resize(originals[qsizetype(i)].second.isEmpty() ? 0 : m_store->slotCount());
    }
}

// ---- apply and reconcile --------------------------------------------------------------------

int TClientDataSet::ApplyUpdates(int maxErrors)
{
    checkActive();
    CheckBrowseMode();
    if (ChangeCount() == 0)
        return 0;
    if (!m_server || m_providerName.isEmpty())
        throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    const std::vector<TDataRow*> rows = m_store->changedRows();
    const TDeltaPacket delta = makeDelta(rows);
    QCborValue ownerData;
    fireRemote(BeforeApplyUpdates, ownerData);
    const TApplyResult result = m_server->AS_ApplyUpdates(m_providerName, delta, maxErrors, ownerData);
    fireRemote(AfterApplyUpdates, ownerData);

    // Past the tolerated number of errors the server keeps nothing of the delta.
    const bool committed = maxErrors < 0 || result.errorCount <= maxErrors;
    QSet<int> refusedRows;
    for (const TRefusedRow& refused : result.refused)
        refusedRows.insert(refused.deltaIndex);
    std::vector<TDataRow*> removed;
    // Collected rows are removed and every cursor rebuilds once, also when a reconcile handler
    // throws.
    auto settle = qScopeGuard([this, &removed] {
        m_store->removeRows(removed);
        resyncAllCursors();
    });
    if (committed) {
        for (int i = 0; i < int(rows.size()); ++i) {
            if (!refusedRows.contains(i))
                acceptRow(rows[size_t(i)], removed);
        }
    }
    for (const TRefusedRow& refused : result.refused) {
        if (refused.deltaIndex < 0 || refused.deltaIndex >= int(rows.size()))
            continue;
        TReconcileError error = makeReconcileError(delta.rows[refused.deltaIndex], refused);
        const TReconcileAction action = OnReconcileError ? OnReconcileError(this, error) : raSkip;
        if (action == raAbort)
            break;
        reconcile(rows[size_t(refused.deltaIndex)], refused, action, error, removed);
    }
    // Returns the larger of the server's error count and the number of refused rows.
    return std::max(result.errorCount, int(result.refused.size()));
}

// For each data field: the old value unless this is an insert; the new value only when set
// (insert) or changed (modify); and the server's current value only where it differs from what
// this client started from.
TReconcileError TClientDataSet::makeReconcileError(const TDeltaRow& delta, const TRefusedRow& refused) const
{
    const TUpdateKind kind = delta.kind == TDeltaRow::Insert ? ukInsert
        : delta.kind == TDeltaRow::Modify                   ? ukModify
                                                            : ukDelete;
    TReconcileError error(const_cast<TClientDataSet*>(this), kind, refused.message, refused.errorCode);
    for (TField* field : m_fields) {
        if (field->FieldKind() != fkData || field->m_slot < 0)
            continue;
        const int slot = field->m_slot;
        std::optional<QVariant> oldValue;
        std::optional<QVariant> newValue;
        std::optional<QVariant> curValue;
        if (kind != ukInsert)
            oldValue = delta.oldValues.value(slot);
        if (kind == ukInsert && delta.newValues.value(slot).isValid())
            newValue = delta.newValues.value(slot);
        if (kind == ukModify && delta.changed.value(slot))
            newValue = delta.newValues.value(slot);
        if (refused.rowExists && slot < refused.currentValues.size()) {
            const QVariant reference = kind == ukInsert ? delta.newValues.value(slot) : delta.oldValues.value(slot);
            if (compareValues(refused.currentValues[slot], reference, false) != 0)
                curValue = refused.currentValues[slot];
        }
        error.addField(field, oldValue, newValue, curValue);
    }
    return error;
}

void TClientDataSet::reconcile(TDataRow* row, const TRefusedRow& refused, TReconcileAction action,
                               const TReconcileError& error, std::vector<TDataRow*>& removed)
{
    // The current values are padded to the column count, so missing trailing columns read as null.
    QVariantList current = refused.currentValues;
    current.resize(m_store->slotCount());
    switch (action) {
    // Cancel drops the local change. Refresh takes the server's row, or drops the row if the
    // server has none. Correct writes the corrected values and keeps the status. Skip and any
    // other answer leave the row for the next apply.
    case raCancel:
        revertRow(row, removed);
        break;
    case raRefresh:
        if (!refused.rowExists) {
            removed.push_back(row);
            break;
        }
        row->values = current;
        m_store->setStatus(row, usUnmodified);
        break;
    case raCorrect:
        for (int i = 0; i < error.FieldCount(); ++i) {
            // Corrections to a deleted row are ignored.
            if (error.IsCorrected(i) && row->status != usDeleted)
                row->values[error.Field(i)->m_slot] = error.NewValue(i).value_or(QVariant());
        }
        break;
    case raMerge:
        if (!refused.rowExists)
            break;
        // The server's row becomes the base of the change; fields this client did not change
        // take the server's values, so the next apply writes only this client's changes.
        for (qsizetype i = 0; i < row->values.size(); ++i) {
            const bool mine = row->status == usInserted ? row->values[i].isValid()
                : row->status == usModified           ? compareValues(row->values[i], row->original.value(i), false) != 0
                                                      : false;
            if (!mine)
                row->values[i] = current[i];
        }
        row->original = current;
        // An inserted row that already exists on the server becomes a modification of that row.
        if (row->status == usInserted)
            m_store->setStatus(row, usModified);
        break;
    default:
        break;
    }
}

// ---- events and signals ---------------------------------------------------------------------

void TClientDataSet::fire(const TDataSetNotifyEvent& event)
{
    if (event)
        event(this);
}

void TClientDataSet::fireRemote(const TRemoteEvent& event, QCborValue& ownerData)
{
    if (event)
        event(this, ownerData);
}

// Nested resets emit a single pair of signals, at the outermost level.
void TClientDataSet::beginReset()
{
    if (m_resetDepth++ == 0)
        emit viewAboutToBeReset();
}

void TClientDataSet::endReset()
{
    if (--m_resetDepth == 0)
        emit viewReset();
}

// A negative index means the row is not in this view, as viewIndexOf reports, so nothing is
// emitted.
void TClientDataSet::emitRowChanged(int row)
{
    if (row >= 0 && !quiet())
        emit rowChanged(row);
}
