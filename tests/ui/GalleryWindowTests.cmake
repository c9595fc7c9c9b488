# The gallery's layout checks on dialogs broken on purpose; the galleries of
# both programs (run at 1920 x 1080 and at 1280 x 800).
list(APPEND VANTOREL_UI_STATION_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GalleryChecksWindowTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/app/StationGalleryWindowTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/app/GalleryFrame.h
)
list(APPEND VANTOREL_UI_VIEWER_TEST_SOURCES
    ${PROJECT_SOURCE_DIR}/tests/app/ViewerGalleryWindowTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/app/GalleryFrame.h
)
