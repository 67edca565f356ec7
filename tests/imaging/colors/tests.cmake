grabbo_test(test_colors unit
  SOURCES imaging/colors/test_cpal8bpp.cpp
  LIBS grabbo-imaging)
