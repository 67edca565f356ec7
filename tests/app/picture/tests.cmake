# The Picture menu's commands and New in the main window, their dialogs scripted.
grabbo_test(test_main_picture offscreen SOURCES app/picture/test_main_picture.cpp LIBS grabbo-app Qt6::Test)

# Flip, mirror, invert and undo by their keys in the main window on an X server.
grabbo_test(test_picture_keys_x11 x11 SOURCES app/picture/test_picture_keys_x11.cpp LIBS grabbo-app X11::X11)

# New and Set size through the real new-image dialog.
grabbo_test(test_main_new_dialog offscreen SOURCES app/picture/test_main_new_dialog.cpp LIBS grabbo-app Qt6::Test)

# The real program driven by xdotool: New, gradient, stretch, flip, then the wallpaper.
grabbo_test(test_picture_run_x11 x11 SOURCES app/picture/test_picture_run_x11.cpp LIBS grabbo-base ${X11_LIBRARIES})
add_dependencies(test_picture_run_x11 grabbo)
