grabbo_test(test_gdi unit
  SOURCES platform/gdi/test_gdi_core.cpp
  LIBS platform-runtime platform-gdi)
