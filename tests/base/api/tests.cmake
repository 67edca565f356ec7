grabbo_test(test_api offscreen SOURCES base/api/test_api.cpp LIBS grabbo-base)
