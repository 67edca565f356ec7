# The captures with a fake desktop: screen, windows, pointer and keys.
grabbo_test(test_captures offscreen SOURCES capture/test_captures.cpp LIBS grabbo-capture)

# The three overlays with a fake desktop (a 640 x 480 pattern screen, pointer, grabs, monitors,
# a described window tree) and hand-driven timers.
grabbo_test(test_overlays offscreen SOURCES capture/test_overlays.cpp LIBS grabbo-capture)

# The captures on a real X server (Xvfb, depth 24, with openbox): a pattern window, the pointer,
# the keys through xdotool.
grabbo_test(test_captures_x11 x11 SOURCES capture/test_captures_x11.cpp LIBS grabbo-capture ${X11_LIBRARIES})

# The captures of the real main window on an X server.
grabbo_test(test_capture_main_x11 x11 SOURCES capture/test_capture_main_x11.cpp LIBS grabbo-app ${X11_LIBRARIES})

# The overlays on a real X server: pattern windows of a second client, xdotool, the grabs and
# the stacking as other clients see them.
grabbo_test(test_overlays_x11 x11 SOURCES capture/test_overlays_x11.cpp LIBS grabbo-capture ${X11_LIBRARIES})

# The overlays on X servers of the test's own: two monitors of unequal size (RandR monitors on
# one root), and 192 DPI with a scale factor in the environment.
grabbo_test(test_overlay_screens_x11 x11 SOURCES capture/test_overlay_screens_x11.cpp
  LIBS grabbo-capture ${X11_LIBRARIES} X11::Xrandr)
