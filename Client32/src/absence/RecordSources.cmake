# The record-absence module and the registration of the absence module forms.
list(APPEND LVX_ABSENCE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TAbsenceGroupModel.cpp ${CMAKE_CURRENT_LIST_DIR}/TAbsenceGroupModel.h
    ${CMAKE_CURRENT_LIST_DIR}/TEmployeeFilterModel.cpp ${CMAKE_CURRENT_LIST_DIR}/TEmployeeFilterModel.h
    ${CMAKE_CURRENT_LIST_DIR}/TAbsenceGridDelegate.cpp ${CMAKE_CURRENT_LIST_DIR}/TAbsenceGridDelegate.h
    ${CMAKE_CURRENT_LIST_DIR}/TLVX_frmRecord_Absence.cpp ${CMAKE_CURRENT_LIST_DIR}/TLVX_frmRecord_Absence.h
    ${CMAKE_CURRENT_LIST_DIR}/TLVX_frmRecord_AbsenceCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TAbsenceModules.cpp ${CMAKE_CURRENT_LIST_DIR}/TAbsenceModules.h)
