# The login, card and connection-settings dialogs of start-up, kept in their own list of lvx_shell sources.
set(lvx_shell_login_sources
    TLVX_frmWizard_Connection.cpp TLVX_frmWizard_Connection.h
    TfrmTQShell_Splash.cpp TfrmTQShell_Splash.h
    TfrmTQShell_Splash_TC.cpp TfrmTQShell_Splash_TC.h)
target_sources(lvx_shell PRIVATE ${lvx_shell_login_sources})
