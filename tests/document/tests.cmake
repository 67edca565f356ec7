grabbo_test(test_frmris offscreen
  SOURCES document/test_frmris.cpp
  LIBS grabbo-document)
