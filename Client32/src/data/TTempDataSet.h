#pragma once

#include <QString>

class TClientDataSet;
class TDM;

// A dataset of the main data module for the length of one operation: its provider state is
// released and the dataset freed when the holder goes, unless it was handed on with Release.
class TTempDataSet
{
public:
    TTempDataSet(TDM& dm, const QString& name);
    // Takes over a dataset the module returned as new.
    TTempDataSet(TDM& dm, TClientDataSet* dataSet);
    ~TTempDataSet();
    TTempDataSet(const TTempDataSet&) = delete;
    TTempDataSet& operator=(const TTempDataSet&) = delete;

    TClientDataSet* get() const { return m_dataSet; }
    TClientDataSet* operator->() const { return m_dataSet; }
    TClientDataSet& operator*() const { return *m_dataSet; }
    // Hands the dataset to the caller, who frees it with TDM::Destroy_Dataset.
    TClientDataSet* Release();

private:
    TDM& m_dm;
    TClientDataSet* m_dataSet;
};
