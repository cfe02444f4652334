#pragma once

class TProviderCatalogue;

// The relations (server-defined providers) of the domain: reference lists and screens that
// the client opens by name with an empty statement. Add an entry in TRelationCatalogue.cpp.
// A relation not found here is looked up in the SysRelations table (RelationSQL).
class TRelationCatalogue
{
public:
    static void registerIn(TProviderCatalogue& catalogue);
};
