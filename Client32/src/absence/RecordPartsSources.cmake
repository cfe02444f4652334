# Building blocks of the record-absence screen.
foreach(part TAbsenceStatusColour THoursText TCalendarBookMenu TRangeCalendar TAbsenceSummaryPanel
)
    list(APPEND LVX_ABSENCE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${part}.cpp ${CMAKE_CURRENT_LIST_DIR}/${part}.h)
endforeach()
