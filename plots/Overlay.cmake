# Overlay curves: the overlay file form, curves made from a spectrum and the
# composite of a trace's slots.
list(APPEND VANTOREL_PLOTS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/OverlayData.cpp
    # The overlay and marker dialogs' checks, records and slot-file work.
    ${CMAKE_CURRENT_LIST_DIR}/SpectrumDialogRules.cpp
)
