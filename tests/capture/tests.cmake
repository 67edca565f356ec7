# The captures with a fake desktop: screen, windows, pointer and keys.
grabbo_test(test_captures offscreen SOURCES capture/test_captures.cpp LIBS grabbo-capture)
