# The Station Viewer's side of the side panel.
list(APPEND VANTOREL_UI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SidebarViewer.cpp
)
