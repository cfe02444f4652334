# Building blocks of the record-absence screen.
foreach(part TAbsenceStatusColour THoursText TCalendarBookMenu TRangeCalendar TAbsenceSummaryPanel
             TDBLookupComboBox TLVX_frmAbsenceType)
    list(APPEND LVX_ABSENCE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${part}.cpp ${CMAKE_CURRENT_LIST_DIR}/${part}.h)
endforeach()
