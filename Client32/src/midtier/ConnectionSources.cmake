# The connection module TdmTQMB and the provider state, kept in their own list of lvx_midtier sources.
set(lvx_midtier_connection_sources
    EVersionConflict.h
    TCalcEventHandler.cpp TCalcEventHandler.h
    TCalcMaskInfo.cpp TCalcMaskInfo.h
    TCalcMaskInfoItem.h
    TClientDatasetEvents.cpp TClientDatasetEvents.h
    TDCOMConnection.cpp TDCOMConnection.h
    TRelationInfo.cpp TRelationInfo.h
    TRelationInfoItem.h
    TRemoteConnection.cpp TRemoteConnection.h
    TSocketConnection.cpp TSocketConnection.h
    TdmTQMB.cpp TdmTQMB.h)
target_sources(lvx_midtier PRIVATE ${lvx_midtier_connection_sources})
