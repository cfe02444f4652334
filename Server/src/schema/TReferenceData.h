#pragma once

#include <QString>

class TRowWriter;

// The rows that are part of the product rather than of an organisation: setup and server
// settings, status letters, weekdays, balance categories, e-mail markers, the applications, the
// permission catalogue, the navigation nodes and the parameter catalogue.
class TReferenceData
{
public:
    explicit TReferenceData(TRowWriter& writer);

    void write();
    void writeAdministrator(const QString& user, const QString& passwordHash);

private:
    void writeSetup();
    void writeServerSettings();
    void writeAbsenceReference();
    void writeEmailReference();
    void writeSchedulingReference();
    void writeSecurityCatalogue();
    void writeNodes();
    void writeParameterCatalogue();
    void writeParameterFields(const QString& parameter, const QString& table);

    TRowWriter& m_writer;
};
