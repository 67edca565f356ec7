grabbo_test(test_runtime unit
  SOURCES platform/runtime/test_conv.cpp platform/runtime/test_runtime_support.cpp
    platform/runtime/test_safe_file.cpp
  LIBS platform-runtime)
