grabbo_test(test_sound unit SOURCES platform/sound/test_sound.cpp LIBS platform-sound platform-runtime)
# The card path on ALSA's null device.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/asound-null.conf "</usr/share/alsa/alsa.conf>\npcm.!default { type null }\n")
grabbo_test(test_sound_card unit SOURCES platform/sound/test_sound_card.cpp LIBS platform-sound platform-runtime)
set_property(TEST test_sound_card APPEND PROPERTY ENVIRONMENT "ALSA_CONFIG_PATH=${CMAKE_CURRENT_BINARY_DIR}/asound-null.conf")
