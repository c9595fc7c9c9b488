# The Station Viewer's side panel on a shared folder filled by the tests.
list(APPEND VANTOREL_UI_VIEWER_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SidebarViewerWindowTest.cpp
)
# A station program and a Viewer meeting in one folder.
list(APPEND VANTOREL_UI_VIEWER_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ViewerEndToEndWindowTest.cpp
)
# The Viewer on a shared folder that stops answering.
list(APPEND VANTOREL_UI_VIEWER_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ViewerHangingFolderWindowTest.cpp
)
