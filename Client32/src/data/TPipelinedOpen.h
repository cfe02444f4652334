#pragma once

#include "TDM.h"

#include <QList>

class TClientDataSet;

// Opens several datasets of the main data module with one round trip to the application server.
// Each dataset gets its provider as the open pattern does, with its parameters set here rather
// than fetched from the server (the statements are ours, so their parameters are known); the
// requests then travel queued ahead of the last dataset's fetch. Each dataset writes its timing
// line under its operation name once the batch is open.
//
//   TPipelinedOpen batch(dm);
//   batch.Add(grades, {.operation = u"Load_Grades"_s, .statement = ...}, {{u"GRADE_CODE"_s, code}});
//   batch.Add(absences, ...);
//   batch.Open();   // one round trip; a server error of any of them is thrown
class TPipelinedOpen
{
public:
    explicit TPipelinedOpen(TDM& dm);

    void Add(TClientDataSet* dataSet, const TOpenDef& openDef, const TDM::TParamValues& params = {});
    void Open();

    // The provider and the parameters of one dataset, ready to open or execute, without a round trip.
    static void Prepare(TDM& dm, TClientDataSet* dataSet, const TOpenDef& openDef, const TDM::TParamValues& params);
    // Runs a statement that changes data (one round trip) and writes its timing line.
    static void Execute(TDM& dm, TClientDataSet* dataSet, const TOpenDef& openDef, const TDM::TParamValues& params = {});

private:
    struct TItem {
        TClientDataSet* dataSet;
        QString operation;
    };

    void QueueFetch(TClientDataSet* dataSet);

    TDM& m_dm;
    QList<TItem> m_items;
};
