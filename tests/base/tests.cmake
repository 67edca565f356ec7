grabbo_test(test_settings unit SOURCES base/test_settings.cpp LIBS grabbo-base)
grabbo_test(test_language unit SOURCES base/test_language.cpp base/test_russian_lng.cpp LIBS grabbo-base)
