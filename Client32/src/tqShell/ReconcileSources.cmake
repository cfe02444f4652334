# The update-error dialog over the reconcile logic of the middle tier: its own list of lvx_shell sources.
target_sources(lvx_shell PRIVATE TMyReconcileErrorForm.cpp TMyReconcileErrorForm.h)
target_link_libraries(lvx_shell PUBLIC lvx_midtier)
