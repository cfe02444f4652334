# The employee brief panel, the week selector and the security-group tree.
list(APPEND LVX_ABSENCE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TWeekRange.h ${CMAKE_CURRENT_LIST_DIR}/TWeekRange.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TGradientBand.h ${CMAKE_CURRENT_LIST_DIR}/TGradientBand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TEmpBriefCard.h ${CMAKE_CURRENT_LIST_DIR}/TEmpBriefCard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TSecGroupTree.h ${CMAKE_CURRENT_LIST_DIR}/TSecGroupTree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TWeekSelector.h ${CMAKE_CURRENT_LIST_DIR}/TWeekSelector.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TLVX_frmEmpBriefDetail.h ${CMAKE_CURRENT_LIST_DIR}/TLVX_frmEmpBriefDetail.cpp)
