# The options window over a loaded main window, on the offscreen platform.
grabbo_test(test_options offscreen SOURCES app/options/test_options.cpp LIBS grabbo-app Qt6::Test)

# The language switch of the real program on an X display, driven with xdotool.
grabbo_test(test_language_restart_x11 x11 SOURCES app/options/test_language_restart_x11.cpp LIBS grabbo-base ${X11_LIBRARIES})
add_dependencies(test_language_restart_x11 grabbo)
