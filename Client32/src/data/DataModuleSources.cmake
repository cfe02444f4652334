# The main data module TDM and its helpers, kept in their own list of lvx_data sources.
set(lvx_data_module_sources
    TOpenDef.h
    TGroupTree.cpp TGroupTree.h
    TAuditText.cpp TAuditText.h
    TAuditEntry.cpp TAuditEntry.h
    TSettingsSecrets.cpp TSettingsSecrets.h
    TDM.h TDM.cpp TDMLists.cpp TDMYears.cpp TDMSession.cpp)
target_sources(lvx_data PRIVATE ${lvx_data_module_sources})
target_link_libraries(lvx_data PUBLIC lvx_midtier lvx_core lvx_protocol)
