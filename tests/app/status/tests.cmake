# The status line of the main window with a fake screen and the pointer placed by the test.
grabbo_test(test_status offscreen SOURCES app/status/test_status.cpp LIBS grabbo-app)

# The status line and the toolbars of the real main window on an X server, with xdotool.
grabbo_test(test_status_x11 x11 SOURCES app/status/test_status_x11.cpp LIBS grabbo-app ${X11_LIBRARIES})
add_dependencies(test_status_x11 mpng)
