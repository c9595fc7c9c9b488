# The Station Viewer's composite alerts dialog and reports in a running Viewer.
list(APPEND VANTOREL_UI_VIEWER_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ViewerWindowTest.cpp
)
