target_link_libraries(platform-sound PUBLIC asound sndfile)
