grabbo_test(test_colors unit
  SOURCES imaging/colors/test_cpal8bpp.cpp imaging/colors/test_dither.cpp
  LIBS grabbo-imaging)
