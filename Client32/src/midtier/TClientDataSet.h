#pragma once

#include "TDataSetTypes.h"
#include "TFieldDefs.h"
#include "TPacket.h"
#include "TParams.h"

#include <QCborValue>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TAggregateField;
class TAppServer;
class TDataStore;
class TField;
class TFilterExpression;
class TReconcileError;
struct TDataRow;

// An in-memory table with typed fields, a cursor, a change log and a remote provider.
//
// Rows come from the provider named ProviderName on RemoteServer (Open, fetched in packets of
// PacketRecords), from a data packet (setData) or are created in memory (CreateDataSet). Changes
// made with Edit/Insert/Append/Post/Delete are kept with their original values until
// ApplyUpdates sends them, or CancelUpdates/RevertRecord/MergeChangeLog settles them.
//
// Events are plain callables (one handler each, as the data modules hook them); a Before...
// handler aborts the operation by throwing. Observers such as TDataSource use the Qt signals,
// which describe changes of the cursor's view row by row.
class TClientDataSet : public QObject
{
    Q_OBJECT
    friend class TField;

public:
    using TDataSetNotifyEvent = std::function<void(TClientDataSet*)>;
    using TFilterRecordEvent = std::function<void(TClientDataSet*, bool& accept)>;
    using TRemoteEvent = std::function<void(TClientDataSet*, QCborValue& ownerData)>;
    using TReconcileErrorEvent = std::function<TReconcileAction(TClientDataSet*, TReconcileError&)>;
    using TBookmark = quint64; // 0 is no bookmark

    explicit TClientDataSet(QObject* parent = nullptr);
    ~TClientDataSet() override;

    QString Name() const { return objectName(); }
    qintptr Tag() const { return m_tag; }
    void setTag(qintptr tag) { m_tag = tag; }

    // Structure. Fields created by the dataset itself (default fields) disappear on Close;
    // fields created by code and attached with TField::setDataSet stay (persistent fields).
    TFieldDefs& FieldDefs() { return m_fieldDefs; }
    const TFieldDefs& FieldDefs() const { return m_fieldDefs; }
    const QList<TField*>& Fields() const { return m_fields; }
    int FieldCount() const { return int(m_fields.size()); }
    const QList<TAggregateField*>& AggFields() const { return m_aggFields; }
    TField* FindField(const QString& name) const;
    TField* FieldByName(const QString& name) const;
    // Turns the current default fields into persistent ones, so that calculated, lookup and
    // aggregate fields can be added beside them and they all survive Close.
    void CreatePersistentFields();
    // Deletes every field (the dataset must be closed).
    void DestroyFields();

    // Life cycle.
    bool Active() const { return m_state != dsInactive; }
    void setActive(bool active);
    void Open();
    void Close();
    void CreateDataSet();
    void EmptyDataSet();
    // Shares the rows and change log of source. Without reset the clone takes over source's
    // filter, order and position; keepSettings keeps this dataset's own filter and order.
    void CloneCursor(TClientDataSet* source, bool reset = false, bool keepSettings = false);
    TDataSetState State() const { return m_phase != dsInactive ? m_phase : m_state; }
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Provider and parameters.
    TAppServer* RemoteServer() const { return m_server; }
    void setRemoteServer(TAppServer* server) { m_server = server; }
    const QString& ProviderName() const { return m_providerName; }
    void setProviderName(const QString& name);
    TParams& Params() { return m_params; }
    const TParams& Params() const { return m_params; }
    int PacketRecords() const { return m_packetRecords; }
    void setPacketRecords(int count) { m_packetRecords = count; }
    bool FetchOnDemand() const { return m_fetchOnDemand; }
    void setFetchOnDemand(bool onDemand) { m_fetchOnDemand = onDemand; }
    bool AllFetched() const;
    int GetNextPacket();
    void FetchAll();
    void FetchParams();
    void Execute();
    // Sends the change log; rows the server refuses go to OnReconcileError (Skip when unset).
    // Returns the number of refused rows.
    int ApplyUpdates(int maxErrors);
    void Refresh();
    void RefreshRecord();

    // Packets: the current rows as a data packet, loading one, and the change log.
    TDataPacket Data() const;
    void setData(const TDataPacket& packet);
    TDeltaPacket Delta() const;
    // Loads a change log as readable rows: an insert as one row (UpdateStatus usInserted), a
    // modification as the row before the change (usUnmodified) followed by the changed row
    // (usModified; unchanged fields null, OldValue the value before), a deletion as one row (usDeleted).
    void setDataFromDelta(const TDeltaPacket& delta);

    // Cursor.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const { return m_view.empty(); }
    int RecordCount() const { return int(m_view.size()); }
    int RecNo() const { return m_cur + 1; }
    void setRecNo(int recNo);
    TBookmark GetBookmark() const;
    void GotoBookmark(TBookmark bookmark);
    bool BookmarkValid(TBookmark bookmark) const;
    int CompareBookmarks(TBookmark a, TBookmark b) const;
    // keyFields: names separated by ';'; keyValues: one value, or a QVariantList with one per name.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = {});
    // The result field(s) of the first row matching the keys, without moving the cursor.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);
    // Batch work: observers get one reset when the outermost EnableControls runs.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // Filter and order.
    const QString& Filter() const { return m_filterText; }
    void setFilter(const QString& filter);
    bool Filtered() const { return m_filtered; }
    void setFiltered(bool filtered);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void setFilterOptions(TFilterOptions options);
    // Fields separated by ';' that order the rows, ascending; empty keeps the order of arrival.
    const QString& IndexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString& names);

    // Editing.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    bool Modified() const { return m_modified; }
    void AppendRecord(const QVariantList& values);

    // Change log.
    int ChangeCount() const;
    TUpdateStatus UpdateStatus() const;
    void CancelUpdates();
    void RevertRecord();
    void MergeChangeLog();

    // Any row of the cursor's view (0-based), for grids and summaries; the active record
    // is not moved.
    QVariant ValueAt(int row, const TField* field) const;
    QString DisplayTextAt(int row, const TField* field) const;
    TUpdateStatus UpdateStatusAt(int row) const;
    // Grows with every change of rows or values seen through this cursor.
    quint64 changeGeneration() const { return m_generation; }
    // Order of two stored values: null first, numbers numerically, text optionally ignoring case.
    static int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive);

    void checkActive() const;
    void checkInactive() const;

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
    TDataSetNotifyEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh, OnNewRecord, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;
    TRemoteEvent BeforeGetRecords, AfterGetRecords, BeforeApplyUpdates, AfterApplyUpdates;
    TRemoteEvent BeforeExecute, AfterExecute, BeforeGetParams, AfterGetParams, BeforeRowRequest, AfterRowRequest;
    TReconcileErrorEvent OnReconcileError;

signals:
    // Changes of this cursor's view, in the order a table model needs them.
    void viewAboutToBeReset();
    void viewReset();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    // A row moves from `from` to its final position `to`.
    void rowAboutToBeMoved(int from, int to);
    void rowMoved(int from, int to);
    void rowChanged(int row);
    void currentRowChanged(int row);
    void stateChanged(TDataSetState state);
    void fieldLayoutChanged();

private:
    struct RowContext;

    // Fields.
    void attachField(TField* field);
    void detachField(TField* field);
    void fieldsRenamed() { m_fieldIndexDirty = true; }
    void fieldDisplayChanged();
    void bindFields();
    void createDefaultFields();
    void destroyDefaultFields();
    QList<TField*> fieldList(const QString& names) const;

    // Values.
    QVariant fieldValue(const TField* field) const;
    void setFieldValue(TField* field, const QVariant& stored);
    QVariant oldFieldValue(const TField* field) const;
    const QVariantList* activeValues() const;
    QVariant rowValue(const TDataRow* row, const TField* field) const;
    void computeCalcFields(QVariantList& buffer) const;
    QVariant lookupValue(const TField* field) const;
    void invalidateCalc();

    // Opening and fetching.
    void openWith(std::shared_ptr<TDataStore> store);
    void fetchFirstPacket();
    void loadRows(QList<QVariantList>&& rows);
    void ensureFetched(int rowCount);
    void closeInternals();
    void insertRow(bool append);
    int findRow(const QList<TField*>& keys, const QVariantList& values, TLocateOptions options) const;
    QVariantList keyValueList(const QVariant& keyValues, int count) const;
    TDeltaPacket makeDelta(const std::vector<TDataRow*>& rows) const;
    quint64 calcGeneration() const;

    // The view.
    bool accepts(const TDataRow* row) const;
    void rebuildView(bool keepPosition);
    void sortView();
    bool lessInIndex(const TDataRow* a, const TDataRow* b) const;
    int viewIndexOf(const TDataRow* row) const;
    void repositionCurrent();
    void removeFromView(int index);
    void moveTo(int index);
    void afterMove();
    void setState(TDataSetState state);
    void storeChanged(const TDataRow* changedRow);
    void otherCursorChanged(const TDataRow* changedRow);
    void bumpGeneration() { ++m_generation; }

    // Change log and apply.
    void checkCanModify() const;
    void checkRequiredFields() const;
    void revertRow(TDataRow* row, std::vector<TDataRow*>& removed);
    void acceptRow(TDataRow* row, std::vector<TDataRow*>& removed);
    void reconcile(TDataRow* row, const TRefusedRow& refused, TReconcileAction action, const TReconcileError& error,
                   std::vector<TDataRow*>& removed);
    TReconcileError makeReconcileError(const TDeltaRow& delta, const TRefusedRow& refused) const;
    void resyncAllCursors();

    // Events and signals.
    void fire(const TDataSetNotifyEvent& event);
    void fireRemote(const TRemoteEvent& event, QCborValue& ownerData);
    void beginReset();
    void endReset();
    bool quiet() const { return m_resetDepth > 0; }
    void emitRowChanged(int row);

    TFieldDefs m_fieldDefs;
    QList<TField*> m_fields;
    QList<TAggregateField*> m_aggFields;
    mutable QHash<QString, TField*> m_fieldIndex;
    mutable bool m_fieldIndexDirty = true;
    int m_calcCount = 0;

    std::shared_ptr<TDataStore> m_store;
    std::vector<TDataRow*> m_view;
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    TDataSetState m_state = dsInactive;

    QVariantList m_editBuffer;
    bool m_modified = false;
    std::unique_ptr<TDataRow> m_pendingInsert;
    int m_curBeforeInsert = -1;
    bool m_appending = false;

    mutable QVariantList m_calcBuffer;
    mutable bool m_calcDirty = true;
    mutable RowContext* m_context = nullptr;
    mutable const TDataRow* m_otherCalcRow = nullptr;
    mutable quint64 m_otherCalcGeneration = 0;
    mutable QVariantList m_otherCalcBuffer;

    TParams m_params;
    TAppServer* m_server = nullptr;
    QString m_providerName;
    int m_packetRecords = -1;
    bool m_fetchOnDemand = true;
    bool m_allFetched = true;

    QString m_filterText;
    std::unique_ptr<TFilterExpression> m_filterExpression;
    bool m_filtered = false;
    TFilterOptions m_filterOptions;
    QString m_indexFieldNames;
    QList<TField*> m_indexFields;

    bool m_readOnly = false;
    qintptr m_tag = 0;
    int m_disableCount = 0;
    int m_resetDepth = 0;
    mutable TDataSetState m_phase = dsInactive; // dsCalcFields or dsFilter while those run
    quint64 m_generation = 1;
};
