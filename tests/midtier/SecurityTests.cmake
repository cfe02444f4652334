# The security service against a real tqmbsrv; scripts/test runs them again over PostgreSQL (label db).
foreach(suite tst_security_login tst_security_permissions tst_security_administration tst_security_sync)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${suite}.cpp)
        lvx_add_test(${suite} SOURCES ${suite}.cpp LIBS lvx_testsupport lvx_midtier SERVER LABELS db TIMEOUT 300)
    endif()
endforeach()
