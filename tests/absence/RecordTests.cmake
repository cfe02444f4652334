# The record-absence module against a real server; two pictures of it for a reviewer.
if(TARGET lvx_absence)
    lvx_add_test(tst_TLVX_frmRecord_Absence SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_TLVX_frmRecord_Absence.cpp
                 LIBS lvx_absence lvx_testsupport WIDGET SERVER LABELS db TIMEOUT 300)
    target_compile_definitions(tst_TLVX_frmRecord_Absence PRIVATE
                               LVX_ABSENCE_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
endif()
if(TARGET lvx_absence)
    lvx_add_test(tst_TAbsenceGridDelegate SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_TAbsenceGridDelegate.cpp
                 LIBS lvx_absence WIDGET)
endif()
