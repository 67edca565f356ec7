# The tool palette and the colour panel of the main window.
grabbo_test(test_palette offscreen SOURCES app/palette/test_palette.cpp LIBS grabbo-app)
