# The station shell's windows: the application, the main frame, its bars, side panel and dialogs.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TessalApp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFrameViews.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFrameCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFrameDialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFrameReports.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFrameUtilities.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameViewHosts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameSeriesPlotHost.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sidebar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Statusbar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Toolbar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AboutDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NotesDialogs.cpp
)
