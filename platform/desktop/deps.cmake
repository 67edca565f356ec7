target_link_libraries(platform-desktop PUBLIC X11::X11)
