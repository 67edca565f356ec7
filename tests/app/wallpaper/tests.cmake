# The wallpaper command of the main window: the file it writes, the desktop tools it asks (a
# recording launcher) or the root setter (a fake), and what it tells when they fail.
grabbo_test(test_wallpaper_command offscreen SOURCES app/wallpaper/test_wallpaper_command.cpp LIBS grabbo-app)

# Shift+F12 on the real main window on an X server, then the main window minimised: the root
# shows the picture centred on black.
grabbo_test(test_wallpaper_x11 x11 SOURCES app/wallpaper/test_wallpaper_x11.cpp LIBS grabbo-app ${X11_LIBRARIES})
