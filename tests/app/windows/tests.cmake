# The Windows, View and Help commands of the main window, on the offscreen platform.
grabbo_test(test_window_commands offscreen SOURCES app/windows/test_window_commands.cpp LIBS grabbo-app Qt6::Test)
