# The employee brief panel and the week selector: the pure parts, then the holder against a real server.
foreach(test tst_TWeekRange tst_TGradientBand)
    lvx_add_test(${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp LIBS lvx_absence)
endforeach()
lvx_add_test(tst_TLVX_frmEmpBriefDetail SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_TLVX_frmEmpBriefDetail.cpp
             LIBS lvx_absence lvx_testsupport WIDGET SERVER LABELS db TIMEOUT 300)
