grabbo_test(test_x11_fixture x11 X11_SERVER_CHECK SOURCES x11/test_x11_fixture.cpp LIBS ${X11_LIBRARIES})
