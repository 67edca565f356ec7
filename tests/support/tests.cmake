grabbo_test(test_support unit SOURCES support/test_support.cpp LIBS platform-runtime)
