# The connection module TdmTQMB against a real tqmbsrv; scripts/test runs them again over PostgreSQL (label db).
foreach(suite tst_tdmtqmb tst_tdmtqmb_providers tst_tdmtqmb_apply tst_tdmtqmb_virtualfields tst_tdmtqmb_dcom)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${suite}.cpp)
        lvx_add_test(${suite} SOURCES ${suite}.cpp LIBS lvx_testsupport lvx_midtier SERVER LABELS db TIMEOUT 300)
    endif()
endforeach()
