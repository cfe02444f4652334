# The security service (Tdmtqmb_security, TtqSecurityUtils), kept in its own list of lvx_midtier sources.
set(lvx_midtier_security_sources
    TSecuritySession.h
    Tdmtqmb_security.cpp Tdmtqmb_security.h
    TtqSecurityUtils.cpp TtqSecurityUtils.h)
target_sources(lvx_midtier PRIVATE ${lvx_midtier_security_sources})
