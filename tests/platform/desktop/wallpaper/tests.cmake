# The wallpaper: the settings a real gsettings keeps (its keyfile store in a folder of the
# test), and the X root window's picture set from a child process.
grabbo_test(test_wallpaper_settings unit
  SOURCES platform/desktop/wallpaper/test_wallpaper_settings.cpp
  LIBS platform-runtime platform-gdi platform-forms platform-desktop platform-shell)
grabbo_test(test_root_wallpaper_x11 x11
  SOURCES platform/desktop/wallpaper/test_root_wallpaper_x11.cpp
  LIBS platform-runtime platform-gdi platform-forms platform-desktop platform-shell ${X11_LIBRARIES})
