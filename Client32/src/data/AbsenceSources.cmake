# The absence calculations of the main data module (TDMAbsence) and their helpers, kept in their
# own list of lvx_data sources.
target_sources(lvx_data PRIVATE
    BalanceRowIO.h BalanceRowIO.cpp
    TPipelinedOpen.h TPipelinedOpen.cpp
    TTempDataSet.h TTempDataSet.cpp
    TDMAbsence.h TDMAbsence.cpp TDMAbsenceBalance.cpp TDMAbsenceGrades.cpp)
