grabbo_test(test_sound unit SOURCES platform/sound/test_sound.cpp LIBS platform-sound platform-runtime)
