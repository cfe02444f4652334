# The security service (Tdmtqmb_security, TtqSecurityUtils) and the program's permission catalogue, kept in its own list of lvx_midtier sources.
set(lvx_midtier_security_sources
    TSecuritySession.h
    TPermissionCatalogue.cpp TPermissionCatalogue.h
    Tdmtqmb_security.cpp Tdmtqmb_security.h
    TtqSecurityUtils.cpp TtqSecurityUtils.h)
target_sources(lvx_midtier PRIVATE ${lvx_midtier_security_sources})
