# Building blocks of the record-absence screen.
foreach(test tst_TAbsenceStatusColour tst_THoursText)
    lvx_add_test(${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp LIBS lvx_absence)
endforeach()
foreach(test tst_TCalendarBookMenu tst_TRangeCalendar tst_TAbsenceSummaryPanel tst_TDBLookupComboBox)
    lvx_add_test(${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp LIBS lvx_absence WIDGET)
endforeach()
lvx_add_test(tst_TLVX_frmAbsenceType SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_TLVX_frmAbsenceType.cpp
             LIBS lvx_absence lvx_testsupport WIDGET SERVER LABELS db)
