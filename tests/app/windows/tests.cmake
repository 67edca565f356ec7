# The Windows, View and Help commands of the main window, on the offscreen platform.
grabbo_test(test_windows offscreen SOURCES app/windows/test_windows.cpp LIBS grabbo-app Qt6::Test)
