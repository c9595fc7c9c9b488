# The frame's toolkit-free work: the chain, monitoring, the acquisition step,
# the timers and the day navigation, with the services of other families
# that it calls.
list(APPEND VANTOREL_APP_DEVICE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MainFrameCore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameMonitoring.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameAcquisition.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameTimers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameDayViews.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameDataLogging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameCompositeAlerts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StatusbarLayout.cpp
)
