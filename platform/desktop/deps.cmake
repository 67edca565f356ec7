target_link_libraries(platform-desktop PUBLIC X11::X11 X11::Xext X11::Xfixes X11::xcb)
