grabbo_test(test_dib unit
  SOURCES imaging/dib/test_cdib.cpp imaging/dib/test_cdibsection.cpp
  LIBS grabbo-imaging)
