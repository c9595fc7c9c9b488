# The main frame's toolkit-free work against a fake window (station edition).
vantorel_test(app_frame_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrameCoreTest.cpp
    LINKS vantorel_framecore)

# The Station Viewer's side of it.
vantorel_test(app_viewer_frame_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ViewerFrameCoreTest.cpp
    LINKS vantorel_framecore
    EDITION viewer)
